"""The layer rules of scripts/check-includes, case by case, and a small tree that breaks them."""

import importlib.machinery
import importlib.util
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-includes"
loader = importlib.machinery.SourceFileLoader("check_includes", str(SCRIPT))
spec = importlib.util.spec_from_loader("check_includes", loader)
check_includes = importlib.util.module_from_spec(spec)
loader.exec_module(check_includes)

ALLOWED = [
    ("engine/core/World.h", "engine/time/Clock.h"),
    ("engine/time/DelayedCalls.cpp", "engine/core/Behaviour.h"),
    ("engine/core/Object.h", "engine/log/Log.h"),
    ("engine/io/SceneLoader.cpp", "engine/physics/LayerCollisionMatrix.h"),
    ("engine/backend/WindowBackend.cpp", "engine/ui/Button.h"),
    ("game/Scripts/GameCore/Weapon.cpp", "game/Scripts/ApplicationCore/KvObjectPoolManager.h"),
    ("game/Scripts/Tools/KvPickerSelfInit.cpp", "game/Scripts/UnitsCore/Picker.h"),
    ("game/Scripts/ApplicationCore/GlobalTypes.h", "game/Scripts/GameCore/Weapon.h"),
    ("game/Example/Scripts/KvUserInterface.cpp", "game/Scripts/GameCore/GameManager.h"),
    ("game/Stravane/Example/script/Demo3.cpp", "game/Stravane/Scripts/ParticleManager.h"),
    ("game/Stravane/Example/script/Demo3.cpp", "game/Stravane/Example/script/ParticleShooter.h"),
    ("tests/apps/korvath/RunnerTest.cpp", "apps/korvath/Runner.h"),
    ("tests/game/shmup/BossTest.cpp", "tests/support/WorldTest.h"),
    ("bench/bench_game.cpp", "tests/frame/GameUnderWay.h"),
    ("apps/korvath/Runner.cpp", "game/shmup/script/player/PlayerShip.h"),
]

FORBIDDEN = [
    ("engine/core/World.cpp", "game/Scripts/GameCore/GameManager.h", "never includes the game"),
    ("engine/render/Camera.cpp", "apps/korvath/Runner.h", "only the tests include the applications"),
    ("engine/log/Log.cpp", "engine/core/Object.h", "engine/log does not build on engine/core"),
    ("engine/math/Vector.cpp", "engine/core/Object.h", "engine/math does not build on engine/core"),
    ("engine/core/World.cpp", "engine/physics/PhysicsWorld.h", "engine/core does not build on engine/physics"),
    ("game/Scripts/Tools/KvRotate.cpp", "game/Scripts/GameCore/Weapon.h", "foundation (1) does not build on the gameplay core (2)"),
    ("game/Scripts/ApplicationCore/Pool.cpp", "game/Scripts/ApplicationCore/GlobalTypes.h", "does not build on the gameplay core"),
    ("game/Scripts/GameCore/Weapon.cpp", "game/Example/Scripts/KvUserInterface.h", "gameplay core (2) does not build on the front end (3)"),
    ("game/shmup/script/misc/Bullet.cpp", "game/Scripts/ApplicationCore/KvObjectPoolManager.h", "stage kit (4) does not build"),
    ("game/enemyships/EnemyFire.cpp", "game/Stravane/Scripts/ParticleManager.h", "enemy ships (6) does not build"),
    ("game/Stravane/Scripts/ParticleManager.cpp", "game/Stravane/Example/script/Demo3.h", "particle system (5) does not build on the demonstrations (7)"),
    ("game/Stravane/Example/script/ParticleShooter.cpp", "game/Stravane/Example/script/Demo3.h", "particle system (5) does not build"),
    ("game/Stravane/Example/script/Demo3.cpp", "game/shmup/script/misc/Bullet.h", "demonstrations (7) does not build on the stage kit (4)"),
    ("game/Scripts/GameCore/Weapon.cpp", "apps/korvath/Runner.h", "only the tests include the applications"),
    ("bench/bench_game.cpp", "apps/korvath/Runner.h", "only the tests include the applications"),
    ("game/Scripts/GameCore/Weapon.cpp", "tests/support/WorldTest.h", "only the tests and the benchmarks include"),
    ("fuzz/fuzz_scene.cpp", "tests/support/WorldTest.h", "only the tests and the benchmarks include"),
    ("tests/support/WorldTest.cpp", "game/Scripts/GameCore/Weapon.h", "shared test fixtures stay on the engine"),
]


class Rules(unittest.TestCase):
    def test_allowed_directions(self):
        for source, target in ALLOWED:
            with self.subTest(source=source, target=target):
                self.assertIsNone(check_includes.fault(source, target))

    def test_forbidden_directions(self):
        for source, target, why in FORBIDDEN:
            with self.subTest(source=source, target=target):
                self.assertIn(why, check_includes.fault(source, target) or "")


class Tree(unittest.TestCase):
    def test_a_tree_names_each_fault_with_its_line(self):
        with tempfile.TemporaryDirectory() as top:
            root = Path(top)
            files = {
                "engine/core/Object.h": '#pragma once\n#include "engine/log/Log.h"\n',
                "engine/render/Camera.cpp": '#include <vector>\n\n#include "game/shmup/script/misc/Bullet.h"\n',
                "engine/backend/Painter.cpp": "#include <SDL.h>\n",
                "game/shmup/script/misc/Bullet.cpp": '#include <SDL2/SDL.h>\n#include "engine/core/Object.h"\n',
                "tests/engine/render/CameraTest.cpp": '#include "engine/render/Camera.h"\n',
            }
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            faults = check_includes.check(root)
            self.assertEqual(len(faults), 2, faults)
            self.assertTrue(faults[0].startswith("engine/render/Camera.cpp:3: includes game/shmup"), faults)
            self.assertTrue(faults[1].startswith("game/shmup/script/misc/Bullet.cpp:1: includes SDL2/SDL.h"), faults)


if __name__ == "__main__":
    sys.exit(unittest.main())
