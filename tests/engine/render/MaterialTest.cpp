/*
 * Checks how mesh renderers share materials, how a material keeps named properties, and how bounds
 * follow shape and pose. A renderer draws the shared material until material() is first called;
 * that call makes a copy, which it draws until another shared material is set. The scene holds the
 * shared materials, so several renderers can point at one. Further tests swap shaders and send a
 * material's fields through its schema, from JSON and back.
 */
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;
using engine::Vec2;

class RenderMaterial : public test::WorldTest {
protected:
    // Name and colour are set before the move, since made is empty after it; the reference
    // returned is to the object handed to the scene.
    Material& makeMaterial(const std::string& name, Color color = engine::kColorWhite) {
        auto made = std::make_unique<Material>();
        made->setName(name);
        made->setColor(color);
        return static_cast<Material&>(world().activeScene().addAsset(std::move(made)));
    }
    // A null material is allowed; a copy made later then takes its name from the object, hence the
    // default "Ship".
    MeshRenderer& makeRenderer(Material* material, const std::string& name = "Ship") {
        auto& renderer = world().createObject(name).addComponent<MeshRenderer>();
        renderer.setSharedMaterial(material);
        return renderer;
    }
};

TEST_F(RenderMaterial, RenderersShareUntilOneAsksForItsOwnCopy) {
    Material& shared = makeMaterial("Hull", engine::kColorRed);
    shared.setColor("_EmissionColor", Color(0.1f, 0.2f, 0.3f, 1));
    MeshRenderer& a = makeRenderer(&shared, "A");
    MeshRenderer& b = makeRenderer(&shared, "B");
    EXPECT_EQ(a.drawnMaterial(), &shared);
    EXPECT_FALSE(a.hasOwnMaterial());

    // A shared change reaches every renderer that draws the material.
    shared.setMainTextureOffset(Vec2(0, 0.5f));
    EXPECT_EQ(b.drawnMaterial()->mainTextureOffset(), Vec2(0, 0.5f));

    // The copy is taken at this call and carries what the shared material holds by now: both
    // colours and the offset set above. A later write to the copy does not go back.
    Material& own = a.material();
    EXPECT_EQ(&a.material(), &own); // made once
    EXPECT_NE(&own, &shared);
    EXPECT_EQ(a.drawnMaterial(), &own);
    EXPECT_EQ(a.sharedMaterial(), &shared);
    EXPECT_EQ(own.name(), "Hull (Instance)");
    EXPECT_EQ(own.color(), engine::kColorRed);
    EXPECT_EQ(own.getColor("_EmissionColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(own.mainTextureOffset(), Vec2(0, 0.5f));

    own.setColor("_EmissionColor", engine::kColorGreen);
    EXPECT_EQ(shared.getColor("_EmissionColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(b.drawnMaterial(), &shared);
}

TEST_F(RenderMaterial, ARendererWithoutMaterialGetsAWhiteOneOfItsOwn) {
    MeshRenderer& r = makeRenderer(nullptr);
    EXPECT_EQ(r.drawnMaterial(), nullptr);
    // With no shared material to copy, the first call creates a white one, named after the object.
    EXPECT_EQ(r.material().color(), engine::kColorWhite);
    EXPECT_EQ(r.material().name(), "Ship (Instance)");
}

TEST_F(RenderMaterial, TakingAnotherSharedMaterialDropsTheOwnCopy) {
    Material& normal = makeMaterial("Normal");
    Material& pressed = makeMaterial("Pressed", engine::kColorBlue);
    MeshRenderer& r = makeRenderer(&normal);
    // A Ref can still be tested once its target is gone, where a plain reference would dangle
    // after setSharedMaterial.
    engine::Ref<Material> own(&r.material());
    r.setSharedMaterial(&pressed);
    EXPECT_FALSE(own); // gone with the renderer's copy
    EXPECT_EQ(r.drawnMaterial(), &pressed);
    EXPECT_EQ(r.material().color(), engine::kColorBlue); // a new copy, of the new material
}

TEST_F(RenderMaterial, AClonedRendererStartsOnTheSharedMaterialAgain) {
    Material& shared = makeMaterial("Hull");
    MeshRenderer& original = makeRenderer(&shared);
    // This gives the original a green copy of its own; the clone takes over the link to the shared
    // material but not that copy.
    original.material().setColor(engine::kColorGreen);
    engine::Object& copy = world().instantiate(original.object());
    auto* cloned = copy.getComponent<MeshRenderer>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->drawnMaterial(), &shared);
    EXPECT_FALSE(cloned->hasOwnMaterial());
}

TEST_F(RenderMaterial, ColourPropertiesAndTextureOffsetsByName) {
    Material& m = makeMaterial("M", engine::kColorGray);
    EXPECT_EQ(m.getColor("_Color"), engine::kColorGray); // the main colour by its property name
    m.setColor("_Color", engine::kColorBlack);
    EXPECT_EQ(m.color(), engine::kColorBlack);
    EXPECT_TRUE(m.hasColor("_Color"));

    // A colour never set reads as clear, which a set one could be too, so hasColor tells the two
    // apart.
    EXPECT_FALSE(m.hasColor("_EmissionColor"));
    EXPECT_EQ(m.getColor("_EmissionColor"), engine::kColorClear);
    m.setColor("_EmissionColor", Color(2, 1, 0, 1)); // intensities above 1 are kept
    EXPECT_EQ(m.getColor("_EmissionColor"), Color(2, 1, 0, 1));

    EXPECT_EQ(m.getTextureOffset("_MainTex"), engine::kVec2Zero);
    m.setTextureOffset("_MainTex", Vec2(0.25f, 0.75f));
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.25f, 0.75f));
    // Offsets are kept per texture name, so this one leaves "_MainTex" at (0.25, 0.75).
    m.setTextureOffset("_DetailTex", Vec2(1, 2));
    EXPECT_EQ(m.getTextureOffset("_DetailTex"), Vec2(1, 2));
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.25f, 0.75f));
}

TEST_F(RenderMaterial, ShadersAreFoundByNameAndSwappingKeepsTheProperties) {
    const engine::Shader* standard = engine::Shader::find("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->name(), "Standard");
    EXPECT_EQ(engine::Shader::find("Standard"), standard);
    EXPECT_EQ(engine::Shader::find("NoSuchShader"), nullptr);

    Material& m = makeMaterial("M", engine::kColorRed);
    m.setColor("_EmissionColor", engine::kColorBlue);
    // The properties belong to the material and not to the shader, so red and blue survive both
    // swaps.
    m.setShader(engine::Shader::find("Unlit"));
    EXPECT_EQ(m.shaderName(), "Unlit");
    m.setShader(standard);
    EXPECT_EQ(m.shader(), standard);
    EXPECT_EQ(m.color(), engine::kColorRed);
    EXPECT_EQ(m.getColor("_EmissionColor"), engine::kColorBlue);

    // find() gives null for an unknown name; passing that on is refused with a warning, and the
    // current shader stays.
    m.setShader(nullptr);
    EXPECT_EQ(m.shader(), standard);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no shader given"));
}

TEST_F(RenderMaterial, ReadsFromSceneFieldsAndWritesThemBack) {
    Material m;
    engine::ReadContext ctx;
    auto json = engine::Json::parse(R"({
        "color": [1, 0.5, 0], "shader": "Unlit", "texture": "hull.png",
        "colors": {"_EmissionColor": [0.5, 0.25, 0.125, 1]},
        "textureOffsets": {"_MainTex": [0, 0.25]}
    })");
    const auto& schema = *engine::typeInfoOf<Material>().schema;
    schema.readFields(&m, json, ctx);
    // Three numbers were given, and the alpha becomes 1. The fractions used here are exact in
    // binary, so equality can be tested.
    EXPECT_EQ(m.color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m.shaderName(), "Unlit");
    EXPECT_EQ(m.texture(), "hull.png");
    EXPECT_EQ(m.getColor("_EmissionColor"), Color(0.5f, 0.25f, 0.125f, 1));
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0, 0.25f));

    engine::WriteContext w;
    auto out = schema.writeFields(&m, w);
    EXPECT_EQ(out["colors"]["_EmissionColor"], engine::Json::parse("[0.5, 0.25, 0.125, 1.0]"));
    EXPECT_EQ(out["textureOffsets"]["_MainTex"], engine::Json::parse("[0.0, 0.25]"));

    // Pairs a faulty input with a part of the message it must raise, which names the path to the
    // field.
    struct Case {
        const char* json;
        const char* fragment;
    } bad[] = {
        {R"({"colors": [1, 2, 3]})", "colors: expected an object of named values"},
        {R"({"colors": {"_Tint": "red"}})", "colors._Tint: expected an array of 4 numbers"},
        {R"({"textureOffsets": {"_MainTex": [1, 2, 3]}})", "textureOffsets._MainTex: expected an array of 2"},
    };
    for (const Case& c : bad) {
        Material target;
        try {
            schema.readFields(&target, engine::Json::parse(c.json), ctx);
            // Reached only if readFields did not throw; ADD_FAILURE does not abort, so the
            // remaining cases still run.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const engine::FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(RenderMaterial, BoundsFollowTheShapeAndThePose) {
    auto& box = world().createObject("Box").addComponent<MeshRenderer>();
    box.size = engine::Vec3(2, 1, 1);
    box.transform().setPosition(engine::Vec3(1, 2, 3));
    EXPECT_TRUE(engine::test::near(box.bounds().center, engine::Vec3(1, 2, 3)));
    EXPECT_TRUE(engine::test::near(box.bounds().extents, engine::Vec3(1, 0.5f, 0.5f)));
    // A quarter turn about up swaps the x and z reach; scale multiplies it.
    box.transform().setEulerAngles(engine::Vec3(0, 90, 0));
    // The half size (1, 0.5, 0.5) times 2 is (2, 1, 1), and the turn makes it (1, 1, 2).
    box.transform().setLocalScale(engine::Vec3(2));
    EXPECT_TRUE(engine::test::near(box.bounds().extents, engine::Vec3(1, 1, 2), 1e-5f));
    // 45 degrees: a box's corners reach further than a sphere's rim.
    box.transform().setEulerAngles(engine::Vec3(0, 45, 0));
    box.transform().setLocalScale(engine::Vec3(1));
    box.size = engine::Vec3(1);
    // 0.5 * cos 45 + 0.5 * sin 45 = 0.7071, while a sphere keeps its radius of 0.5 at any angle.
    EXPECT_NEAR(box.bounds().extents.x, 0.7071068f, 1e-5f);
    box.shape = engine::MeshShape::Sphere;
    EXPECT_NEAR(box.bounds().extents.x, 0.5f, 1e-5f);
}

} // namespace
