# Headless scenario runs: each one is a CTest test that runs the game under
# Xvfb through tests/run_scenario.sh and checks its log and screenshots.
set(ZENT_RUN_SCENARIO ${CMAKE_SOURCE_DIR}/tests/run_scenario.sh)
set(ZENT_RUN_SCENARIO_TWICE ${CMAKE_SOURCE_DIR}/tests/run_scenario_twice.sh)
set(ZENT_RUN_SCENARIO_EVERY_FRAME ${CMAKE_SOURCE_DIR}/tests/run_scenario_every_frame.sh)

function(zent_scenario test_name scenario)
    add_test(NAME ${test_name}
        COMMAND ${ZENT_RUN_SCENARIO} $<TARGET_FILE:ZentTimewheel> ${scenario} ${ARGN})
    set_tests_properties(${test_name} PROPERTIES TIMEOUT 600 LABELS scenario)
endfunction()

# The same, run twice: both runs must also write the same log byte for byte.
function(zent_scenario_twice test_name scenario)
    add_test(NAME ${test_name}
        COMMAND ${ZENT_RUN_SCENARIO_TWICE} $<TARGET_FILE:ZentTimewheel> ${scenario} ${ARGN})
    set_tests_properties(${test_name} PROPERTIES TIMEOUT 600 LABELS scenario)
endfunction()

# The same, run once with only the saved frames rasterised and once with
# every frame rasterised: log and screenshots must come out identical.
function(zent_scenario_every_frame test_name scenario)
    add_test(NAME ${test_name}
        COMMAND ${ZENT_RUN_SCENARIO_EVERY_FRAME} $<TARGET_FILE:ZentTimewheel> ${scenario} ${ARGN})
    set_tests_properties(${test_name} PROPERTIES TIMEOUT 900 LABELS scenario)
endfunction()

# An unknown name ends the run after one frame with an empty log.
zent_scenario(scenario.unknown_name no_such_scenario --empty-log --limit 60)

# "dump": every chapter's route as text in one frame. Run twice: the stages
# must come out the same in every run.
zent_scenario_twice(scenario.dump dump --limit 120
    --line "chapter 1" --line "chapter 20"
    --match "^  0 (solid|move|orbit|phase|crumble|bounce|ice|spin|arena) (round|box) pos [-0-9.e]+,[-0-9.e]+,[-0-9.e]+ half "
    --match "^  1 .* amp [-0-9.e]+  gap [-0-9.e]+ dy [-0-9.e]+$")

# "controls": the CONTROLS menu driven by key presses; G goes to Forward and
# W to Jump, and the bindings file lands in the output folder.
zent_scenario(scenario.controls controls --limit 120
    --shot controls_settings --shot controls_top --shot controls_bottom
    --file-line controls.txt "Forward=G|Up|" --file-line controls.txt "Jump=W||")

# "moves": at full mastery the first hero gets its double jump in the air and
# the ground pound from two spins, and lands with the pound over.
zent_scenario(scenario.moves moves --limit 120
    --line "lv 30 hearts 4/4 shield 1"
    --match "^vy before -?[0-9]+\\.[0-9]{6}$"
    --match "^vy after [0-9]+\\.[0-9]{6} doubleJumped 1$"
    --match "^pound 1 vy -2[89]\\.[0-9]{6}$"
    --line "landed, pound 0")

# "masteryscreen": the hero select and mastery screens with hero 5 levelled;
# it writes no line of its own.
zent_scenario(scenario.masteryscreen masteryscreen --limit 120 --empty-log
    --shot heroes_screen --shot mastery_screen)

# "climbview": two views from the fifth step of chapter 1's spiral tower; a
# chapter without a tower ends in the first frame with one line.
zent_scenario(scenario.climbview climbview --limit 180 --env ZENTTW_FROM=0 --empty-log
    --shot climbview_a --shot climbview_b)
zent_scenario(scenario.climbview_no_tower climbview --limit 60 --env ZENTTW_FROM=3
    --line "no climb here")

# "botbattle": a practice Battle in which player 1 gives up its lives at once
# and two Hard bots fight it out; one result line per player.
zent_scenario(scenario.botbattle botbattle --limit 600
    --env ZENTTW_VSWATCH=1 --env ZENTTW_BOTS=3:2,7:2
    --line "practice lobby with 2 bots"
    --match "^  result: You place 3 kos 0 falls 3 lives 0$"
    --match "^  result: Bot 1 \\(Hard\\) place [12] kos [0-9]+ falls [0-9]+ lives [0-9]+$"
    --match "^  result: Bot 2 \\(Hard\\) place [12] kos [0-9]+ falls [0-9]+ lives [0-9]+$"
    --shot bots_lobby --shot bots_fight_1 --shot bots_results)

# "silence" through the whole chase of chapter 1, once recorded and once with
# every frame rasterised: drawing only the saved frames changes nothing else.
zent_scenario_every_frame(scenario.silence_every_frame silence --limit 400 --env ZENTTW_FROM=0
    --shot silence_a --shot silence_b --shot silence_c --shot silence_d_lookback
    --match "^t 0 pos [-0-9.e]+,[-0-9.e]+,[-0-9.e]+ prog [-0-9.e]+ g [01] move [-0-9.e]+,[-0-9.e]+ dead [-0-9.e]+ hearts [0-9]+$"
    --match "^silence: wall [0-9]+\\.[0-9]{6}, running [01], erased [0-9]+/[0-9]+$")

# A missing output folder is made by the game, however deep, before the log
# and the screenshots go into it.
zent_scenario(scenario.missing_out_folder masteryscreen --limit 120 --out-subdir made/by/the/game
    --empty-log --shot heroes_screen --shot mastery_screen)
