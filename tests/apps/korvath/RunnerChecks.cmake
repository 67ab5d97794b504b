# The runner as a program, run from the repository's top folder as a game developer runs it.
set(korvath_checks "")

# docs/components.md is what the schema says now.
add_test(NAME RunnerChecks.ComponentsDocIsCurrent
         COMMAND sh -c "\"$<TARGET_FILE:korvath>\" --components-doc | diff -u docs/components.md - \
|| { echo 'docs/components.md is out of date: make docs writes it' >&2; exit 1; }"
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
list(APPEND korvath_checks RunnerChecks.ComponentsDocIsCurrent)

# scripts/play's choice between the window and the headless demo, and the demo's data folder.
add_test(NAME RunnerChecks.PlayScriptFallsBackOnlyWithoutAUsableDisplay
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/play-test.sh
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
list(APPEND korvath_checks RunnerChecks.PlayScriptFallsBackOnlyWithoutAUsableDisplay)

# The example scene of docs/scene-format.md checks and plays.
add_test(NAME RunnerChecks.SceneFormatExamplePlays
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/docs-example-test.sh $<TARGET_FILE:korvath>
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
list(APPEND korvath_checks RunnerChecks.SceneFormatExamplePlays)

# Every scene of content/scenes.json passes the load check.
add_test(NAME RunnerChecks.EveryListedScenePassesTheCheck
         COMMAND $<TARGET_FILE:korvath> --check
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
list(APPEND korvath_checks RunnerChecks.EveryListedScenePassesTheCheck)

set_tests_properties(${korvath_checks} PROPERTIES TIMEOUT 120)
