# Headless scenario runs: each one is a CTest test that runs the game under
# Xvfb through tests/run_scenario.sh and checks its log and screenshots.
# Every run opens a GL context, so a sanitizer build checks them without
# leak detection (see ZENT_GL_TESTS in CMakeLists.txt).
set(ZENT_RUN_SCENARIO ${CMAKE_SOURCE_DIR}/tests/run_scenario.sh)
set(ZENT_RUN_SCENARIO_TWICE ${CMAKE_SOURCE_DIR}/tests/run_scenario_twice.sh)
set(ZENT_RUN_SCENARIO_EVERY_FRAME ${CMAKE_SOURCE_DIR}/tests/run_scenario_every_frame.sh)

# A sanitizer build runs several times slower: each run's wall-clock limit
# (its --limit, 300 s when none is given) is scaled by ZENT_LIMIT_SCALE, which
# the run scripts read, and CTest's own time-out leaves every run of a test its
# whole scaled limit.
if(ZENT_SANITIZE)
    set(ZENT_LIMIT_SCALE 4)
else()
    set(ZENT_LIMIT_SCALE 1)
endif()

function(zent_scenario_properties test_name runs default_limit labels)
    set(limit ${default_limit})
    list(FIND ARGN --limit at)
    if(at GREATER -1)
        math(EXPR at "${at} + 1")
        list(GET ARGN ${at} limit)
    endif()
    math(EXPR timeout "(${limit} * ${runs} + 60) * ${ZENT_LIMIT_SCALE}")
    set(environment "ZENT_LIMIT_SCALE=${ZENT_LIMIT_SCALE}")
    if(ZENT_SANITIZE)
        list(APPEND environment "${ZENT_NO_LEAK_CHECK}")
    endif()
    set_tests_properties(${test_name} PROPERTIES TIMEOUT ${timeout} LABELS "${labels}"
        ENVIRONMENT "${environment}")
endfunction()

function(zent_scenario test_name scenario)
    add_test(NAME ${test_name}
        COMMAND ${ZENT_RUN_SCENARIO} $<TARGET_FILE:ZentTimewheel> ${scenario} ${ARGN})
    zent_scenario_properties(${test_name} 1 300 scenario ${ARGN})
endfunction()

# The same, run twice: both runs must also write the same log byte for byte.
function(zent_scenario_twice test_name scenario)
    add_test(NAME ${test_name}
        COMMAND ${ZENT_RUN_SCENARIO_TWICE} $<TARGET_FILE:ZentTimewheel> ${scenario} ${ARGN})
    zent_scenario_properties(${test_name} 2 300 scenario ${ARGN})
endfunction()

# The same, run once drawing only the frames its screenshots need and once
# drawing every frame: log and screenshots must come out identical.
function(zent_scenario_every_frame test_name scenario)
    add_test(NAME ${test_name}
        COMMAND ${ZENT_RUN_SCENARIO_EVERY_FRAME} $<TARGET_FILE:ZentTimewheel> ${scenario} ${ARGN})
    zent_scenario_properties(${test_name} 2 300 scenario ${ARGN})
endfunction()

# A hero turned back at the sunk bridge into the boss region leaves a line in
# the run log. The scenarios that place a hero on that ground (a tower step, a
# close-up, a tour stop) must never show one: a placement is not a move.
set(ZENT_NO_TURN_BACK --no-match "turned back at the bridge")

# An unknown name ends the run after one frame with an empty log.
zent_scenario(scenario.unknown_name no_such_scenario --empty-log --limit 60)

# The run restarts itself for huge pages once, and not at all where the
# restarted process could not be the game with the tunable: started through
# the dynamic loader, already restarted, or with more rights than its caller.
add_test(NAME scenario.restarts_once
    COMMAND ${CMAKE_SOURCE_DIR}/tests/run_restart_count.sh $<TARGET_FILE:ZentTimewheel>)
zent_scenario_properties(scenario.restarts_once 4 60 scenario)

# "dump": every chapter's route as text in one frame. Run twice: the stages
# must come out the same in every run.
zent_scenario_twice(scenario.dump dump --limit 120
    --line "chapter 1" --line "chapter 20"
    --match "^  0 (solid|move|orbit|phase|crumble|bounce|ice|spin|arena) (round|box) pos [-0-9.e]+,[-0-9.e]+,[-0-9.e]+ half "
    --match "^  1 .* amp [-0-9.e]+  gap [-0-9.e]+ dy [-0-9.e]+$")

# "controls": the CONTROLS menu driven by key presses; G goes to Forward and
# W to Jump, and the bindings file lands in the output folder, while the one
# in the save folder is left byte for byte as it was.
zent_scenario(scenario.controls controls --limit 120 --empty-log
    --shot controls_settings --shot controls_top --shot controls_bottom
    --file-line controls.txt "Forward=G|Up|" --file-line controls.txt "Jump=W||"
    --kept-save-file controls.txt "Turn left=Z||\\nGolden Breath=H||\\n")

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

# "climbview": two views from the fifth step of chapter 1's spiral tower, on
# the boss region's ground, where the hero stays; a chapter without a tower
# ends in the first frame with one line.
zent_scenario(scenario.climbview climbview --limit 180 --env ZENTTW_FROM=0 --empty-log ${ZENT_NO_TURN_BACK}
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
    --shot bots_lobby --shot bots_fight_1 --shot bots_fight_2 --shot bots_results)

# "silence" through the whole chase of chapter 1, once drawing only the
# frames it saves and once drawing every frame: drawing changes nothing else.
# A tick line every half second of the 10 s chase, 21 in all.
zent_scenario_every_frame(scenario.silence_every_frame silence --limit 400 --env ZENTTW_FROM=0
    --shot silence_a --shot silence_b --shot silence_c --shot silence_d_lookback
    --ticks "^t [-0-9.e]+ pos [-0-9.e]+,[-0-9.e]+,[-0-9.e]+ prog [-0-9.e]+ g [01] move [-0-9.e]+,[-0-9.e]+ dead [-0-9.e]+ hearts [0-9]+$" 21 0.5
    --match "^silence: wall [0-9]+\\.[0-9]{6}, running [01], erased [0-9]+/[0-9]+$")

# "guardians" through the five arenas of chapter 1 the same two ways: the
# fights' magic motes and everything else the shots show are play state, so
# the frames drawn only for the shots show the same pixels.
zent_scenario_every_frame(scenario.guardians_every_frame guardians --limit 600 --env ZENTTW_FROM=0 --env ZENTTW_TO=1
    --line "  chapter boss beaten, portal open"
    --shot g_ch1_z1 --shot g_ch1_z1_clear --shot g_ch1_z2 --shot g_ch1_z3 --shot g_ch1_z4 --shot g_ch1_z5
    --shot g_ch1_z5_clear)

# A missing output folder is made by the game, however deep, before the log
# and the screenshots go into it.
zent_scenario(scenario.missing_out_folder masteryscreen --limit 120 --out-subdir made/by/the/game
    --empty-log --shot heroes_screen --shot mastery_screen)

# A screenshot that cannot be written (a folder holds its name) fails the run:
# one line in the log and exit status 1.
zent_scenario(scenario.unwritable_shot masteryscreen --limit 120 --occupy heroes_screen.png --status 1
    --count "^screenshot not written: .*/heroes_screen\\.png$" 1)

# A save that cannot be written by the end of the run (a folder holds the
# bindings file's name) fails the run as a lost screenshot does: exit status 1,
# and the log names the file.
zent_scenario(scenario.unwritable_save controls --limit 120 --occupy controls.txt --status 1
    --line "  not saved at exit: controls.txt")

# With no APPDATA, XDG_DATA_HOME or HOME the run keeps its saves in a private
# temporary folder, and removes it when it ends.
zent_scenario(scenario.no_home_folder masteryscreen --limit 120 --no-home
    --empty-log --shot heroes_screen --shot mastery_screen)

# ---- The chapter and frame scenarios of the runner's table, each its own test.
# No run may end on a time-out line ("timeout", "TIMEOUT ..."); run_scenario.sh
# fails any that does.

# "variantboss": the gilded boss's three magic attacks, one screenshot each.
# The first chapter whose boss has gilded magic is chapter 4.
zent_scenario(scenario.variantboss variantboss --limit 300
    --match "^chapter 4, boss .+$"
    --shot variant_0 --shot variant_1 --shot variant_2)

# "complexity": five timed shots of chapter 1's first Complexity.
zent_scenario(scenario.complexity complexity --limit 300 --env ZENTTW_CHAPTER=0
    --match "^t 2\\.000000 awake [01] knots [0-9]+$" --match "^t 10\\.000000 awake [01] knots [0-9]+$"
    --match "^t 18\\.000000 awake [01] knots [0-9]+$" --match "^t 26\\.000000 awake [01] knots [0-9]+$"
    --match "^t 36\\.000000 awake [01] knots [0-9]+$"
    --shot complexity_2s --shot complexity_10s --shot complexity_18s --shot complexity_26s
    --shot complexity_36s)

# "story": title, heroes, a choice and its reply, the recap and the radio; it
# writes no line of its own, so its seven screenshots are the check.
zent_scenario(scenario.story story --limit 300 --empty-log
    --shot story_a_title --shot story_b_heroes --shot story_c_choice --shot story_c_reply
    --shot story_c_recap --shot story_d_radio --shot story_e_radio2)

# "hq": the Hourkeep hall, its door and The Choice; screenshots only.
zent_scenario(scenario.hq hq --limit 300 --empty-log --shot hq_a_hall --shot hq_b_door --shot hq_c_choice)

# "guardians" over all twenty chapters: every arena's boss starts and is
# knocked down; the first chapter also shows each arena cleared. The last
# arena of the last chapter opens with guard waves ("finalguard" fights them),
# so no boss is there to start within the scenario's 3.5 s.
# The bridge line after a guardian tells whether the bridge stones into the
# boss region stand raised. They rise with the last of the four guardians, so
# in every chapter the first three guardians leave them down and the fourth
# raises them; no guardian's fight is still on two seconds after its fall.
zent_scenario(scenario.guardians guardians --limit 900 --env ZENTTW_FROM=0
    --match "^g_ch1_z1: .+ \\([0-9]+\\)$" --match "^g_ch1_z5: .+ \\([0-9]+\\)$"
    --match "^g_ch19_z5: .+ \\([0-9]+\\)$" --match "^g_ch20_z1: .+ \\([0-9]+\\)$"
    --then "^g_ch1_z1: " --then "^  bridge NOT raised$" --then "^g_ch1_z2: " --then "^  bridge NOT raised$"
    --then "^g_ch1_z3: " --then "^  bridge NOT raised$" --then "^g_ch1_z4: " --then "^  bridge raised$"
    --then "^g_ch1_z5: " --then "^  chapter boss beaten, portal open$"
    --count "^  bridge raised$" 20 --count "^  bridge NOT raised$" 60 --no-match "fight still on"
    --count "^  chapter boss beaten, portal open$" 19
    --line "g_ch20_z5: NO BOSS STARTED"
    --no-match "^g_ch(([1-9]|1[0-9])_z[0-9]+|20_z[1-4]): NO BOSS STARTED$" --no-match "^  chapter boss NOT beaten$"
    --shot g_ch1_z1 --shot g_ch1_z1_clear --shot g_ch1_z2 --shot g_ch1_z2_clear --shot g_ch1_z3
    --shot g_ch1_z3_clear --shot g_ch1_z4 --shot g_ch1_z4_clear --shot g_ch1_z5 --shot g_ch1_z5_clear
    --shot g_ch2_z1 --shot g_ch10_z3 --shot g_ch20_z5)

# "finalguard": the last chapter's guard waves, from wave 0, then its boss.
zent_scenario(scenario.finalguard finalguard --limit 300
    --match "^mastery before: lv [0-9]+ xp [0-9]+$"
    --line "wave 0 guards 0 Sr copies 0 t 0"
    --match "^wave 2 guards [0-9]+ Sr copies [0-9]+ t [0-9]+$"
    --match "^boss arrived: .+ t [0-9]+ mastery lv [0-9]+ xp [0-9]+$"
    --match "^boss beaten, mastery lv [0-9]+ xp [0-9]+$"
    --shot final_guards --shot final_boss_arrives)
# The same two ways: each wave's refill of player 1's hearts comes after the
# guards' shot, so drawing on demand shows the frame that drawing every frame
# shows, player 1's blink included.
zent_scenario_every_frame(scenario.finalguard_every_frame finalguard --limit 600
    --match "^boss beaten, mastery lv [0-9]+ xp [0-9]+$" --shot final_guards --shot final_boss_arrives)

# "enemy4d": a close-up of each enemy kind chapter 1 has, a line for each it
# lacks. The flyer's close-up stands on the boss region's ground.
zent_scenario(scenario.enemy4d enemy4d --limit 300 --env ZENTTW_CHAPTER=0 ${ZENT_NO_TURN_BACK}
    --line "no hopper in this chapter" --line "no sniper in this chapter"
    --line "no charger in this chapter" --line "no splitter in this chapter"
    --line "no bomber in this chapter"
    --no-match "^no (walker|flyer|turret|shield) in this chapter$"
    --shot enemy4d_walker --shot enemy4d_flyer --shot enemy4d_turret --shot enemy4d_shield)

# "special": all ten special stages, from the ring to the result; the
# runner wins every one of them.
zent_scenario(scenario.special special --limit 600
    --match "^verse 0: WON with [0-9]+ orbs \\(needed [0-9]+/[0-9]+/[0-9]+\\), back in the act: ring gone$"
    --match "^verse 9: WON with [0-9]+ orbs \\(needed [0-9]+/[0-9]+/[0-9]+\\), back in the act: ring gone$"
    --no-match "^verse [0-9]: failed"
    --line "shards: 10 / 10"
    --no-match "NO RING" --no-match "never started/ended"
    --shot sp_v0_ring --shot sp_v0_run --shot sp_v0_won --shot sp_v1_won --shot sp_v2_won --shot sp_v3_won
    --shot sp_v4_won --shot sp_v5_won --shot sp_v6_won --shot sp_v7_won --shot sp_v8_won --shot sp_v9_ring
    --shot sp_v9_run --shot sp_v9_won)

# "actsave": a cleared act in save slot 1, the acts on the hub map, a restart
# at the second act (near its start, with the three other guardians still to
# fight, as the save says) and the hero's Form, which a hit does not harm.
zent_scenario(scenario.actsave actsave --limit 300
    --line "after act 1: save says chapter 1 act 2, cleared chapters 0"
    --line "region select: 5 of 6 open, highlighted 0"
    --match "^started at act 2, standing 1?[0-9]\\.[0-9]{6} from its start, guardians left 3$"
    --match "^form: on, sparks [0-9]+$"
    --match "^hit while in form: hearts ([0-9]+) -> \\1$"
    --match "^after 3s in form: sparks [0-9]+, form on$"
    --shot actsave_cleared --shot actsave_actselect --shot actsave_act2 --shot actsave_form)

# "debug": a wrong code leaves debug off, the debug code turns it on in memory
# and in the settings file; the tools then work in the No Save game only.
zent_scenario(scenario.debug debug --limit 600
    --line "code box opened"
    --line "wrong code: debug still off"
    --line "right code: debug on, saved setting on"
    --match "^invincible: hearts ([0-9]+) -> \\1, sparks 50$"
    --match "^fly: rose to [0-9]+\\.[0-9]{6} above the start$"
    --match "^to the act's boss: act 1, [0-9]\\.[0-9]{6} from its arena entry$"
    --line "beat the boss: arena beaten"
    --line "skip act: now in act 2"
    --line "shards 10, speed x2.000000"
    --line "in a save: Debug tools only work in No Save games"
    --shot debug_code --shot debug_title --shot debug_panel --shot debug_boss --shot debug_info)

# "ktr": the golden kit's breath clears the two enemies and rests before it
# breathes again, flight runs its meter out, one rain takes one hit point;
# another hero pressing the same keys gets nothing.
# The flight drains its meter to 0 in the air; the hero then falls onto the
# start platform and, when the step's 2.5 s are up, has stood there three
# frames with Flight still held. The landing frame leaves the meter at 0; the
# next refills it by 1.5 x 1/60 with the flight off (no meter), the two after
# with the flight on again (grounded, no jump): 3 x 0.025 = 0.075.
zent_scenario(scenario.ktr ktr --limit 600
    --line "enemies near before the breath: 2"
    --match "^enemies near after the breath: 0, breath cooldown [0-9]\\.[0-9]{6}$"
    --line "second breath while resting started: no (right)"
    --match "^flying 1 height [0-9]+\\.[0-9]{6} flight meter [0-9]\\.[0-9]{6}$"
    --line "after the meter ran out: flying 1, meter 0.075000, vy 0.000000"
    --match "^landed 1. the meter fills back up on the ground$"
    --line "meter on the ground: 3.500000"
    --line "guardian Stamp Golem hp 3, charge filled"
    --match "^guardian hp after the rain 2 \\(was 3\\), rain left [0-9]\\.[0-9]{6}$"
    --line "hits from one rain (it was tired again): hp 2 - should be one less than before, not two"
    --line "Tr: breath 0.000000 flying 0 (both should be 0)"
    --shot ktr_1_gold --shot ktr_2_breath --shot ktr_3_flight --shot ktr_4_guardian --shot ktr_5_rain
    --shot ktr_6_rain_later --shot ktr_7_after --shot ktr_8_tr_unchanged)

# "magic": the Gateway opens the Loom, the walk reaches the Multi-Stone
# against the head-wind, then every kind of spell, Multi and the Surge.
zent_scenario(scenario.magic magic --limit 600
    --line "  Loom open before the Gateway: 0, island hidden: 1"
    --line "  on the Loom: 1"
    --match "^  halfway along the walkway at [0-9]+\\.[0-9]{6}s$"
    --match "^  walking: 10\\.0000[0-9]{2}s, [0-9]+% of the way$"
    --match "^  reached the stone after walking [0-9]+\\.[0-9]{6}s$"
    --line "  multiverse awake: 1"
    --match "^  guardian worn out by magic at t [0-9]+\\.[0-9]{6} hp 3$"
    --line "  guardian hp after a bolt on the weak spot: 2"
    --line "  Multi ready: 1"
    --match "^  surge left: [0-9]+\\.[0-9]{6}$"
    --match "^  boss hp at the end: -?[0-9]+$"
    --shot magic_a_balcony --shot magic_b_loom --shot magic_b2_walk --shot magic_b3_halfway --shot magic_b4_near
    --shot magic_c_stone --shot magic_d_book
    --shot magic_e_bolt --shot magic_f_lash --shot magic_g_mirror --shot magic_h_still --shot magic_i_fold
    --shot magic_j_echo --shot magic_k_worn --shot magic_l_hit --shot magic_m_charged --shot magic_n_multi
    --shot magic_o_nova --shot magic_p_lance --shot magic_q_selves)

# "flow": Title to the credits through the menus, one chapter won and saved,
# and the next chapter offered.
zent_scenario(scenario.flow flow --limit 600
    --match "^playing chapter 1 as "
    --line "boss beaten"
    --match "^save: used 1 cleared 1 hero 1 sparks [0-9]+$"
    --line "next chapter offered: 2"
    --shot flow_slots --shot flow_story --shot flow_clear --shot flow_next_heroes --shot flow_pause
    --shot flow_ending)

# "cutscene": eleven shots of the opening cutscene, each logged at its moment
# or at most one frame (0.016667 s) after, then the story scene that follows.
zent_scenario(scenario.cutscene cutscene --limit 600
    --match "^cutscene shot 1 at 2\\.0(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 2 at 6\\.0(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 3 at 10\\.0(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 4 at 12\\.6(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 5 at 14\\.8(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 6 at 16\\.2(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 7 at 17\\.4(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 8 at 20\\.2(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 9 at 21\\.8(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 10 at 23\\.6(0[0-9]|1[0-6])[0-9]{3}$"
    --match "^cutscene shot 11 at 25\\.2(0[0-9]|1[0-6])[0-9]{3}$"
    --shot cut_1 --shot cut_2 --shot cut_3 --shot cut_4 --shot cut_5 --shot cut_6 --shot cut_7 --shot cut_8
    --shot cut_9 --shot cut_10 --shot cut_11 --shot cut_story)

# "hourkeep4d": the hub's hall and watchers, the first lines of Ozz and Vex,
# the chapter list and the cutscene's three closing doors.
zent_scenario(scenario.hourkeep4d hourkeep4d --limit 600
    --line "ozz line found" --line "vex line found"
    --shot hk_a_hall --shot hk_b_ozz_hq --shot hk_c_guard_hq --shot hk_d_vex_hq --shot hk_e_hall_back
    --shot hk_f_story_ozz --shot hk_g_story_vex --shot hk_g2_vex_boss --shot hk_h_cut_door1
    --shot hk_i_cut_door2 --shot hk_j_cut_door3)

# "shots": the menu screens, then chapter 1 from its start through each of
# its regions to its boss, which tires.
zent_scenario(scenario.shots shots --limit 600 --env ZENTTW_FROM=0 --env ZENTTW_TO=1 ${ZENT_NO_TURN_BACK}
    --match "^chapter 1: boss Ticker Hound got tired at [0-9]+\\.[0-9]{6}$"
    --shot menu_title --shot menu_heroes --shot menu_chapters --shot menu_story
    --shot ch1_a_start --shot ch1_b_middle --shot ch1_z2_Puzzle --shot ch1_z3_PruningChase
    --shot ch1_z4_Complexity --shot ch1_z5_Climb --shot ch1_c_boss --shot ch1_d_tired)

# "shots" in the last chapter: its boss comes only after three guard waves,
# which the tour clears, and the boss shot shows the boss itself, whose magic
# shows in the log before its line.
zent_scenario(scenario.shots_last_chapter shots --limit 600 --env ZENTTW_FROM=19 --env ZENTTW_TO=20 ${ZENT_NO_TURN_BACK}
    --then "^  fight starts: arena 4 The Hand of Hours " --then "^  red magic: "
    --then "^chapter 20: boss The Hand of Hours (got|never) tired at [0-9]+\\.[0-9]{6}$"
    --no-match "NO BOSS" --shot ch20_c_boss --shot ch20_d_tired)

# "shots" in chapter 16, whose route has an arena floor at its middle, the two
# drawing ways: the tour's placements come frames before its shots, so both
# show the same; the mid-route stop passes over that floor, so no guardian's
# fight starts and the boss stop shows the chapter's own boss.
zent_scenario_every_frame(scenario.shots_chapter16_every_frame shots --limit 600 --env ZENTTW_FROM=15
    --env ZENTTW_TO=16 ${ZENT_NO_TURN_BACK} --then "^  fight starts: arena 4 Iron Sr "
    --then "^chapter 16: boss Iron Sr (got|never) tired at [0-9]+\\.[0-9]{6}$" --no-match "fight starts: arena [0-3] "
    --shot menu_story --shot ch16_b_middle --shot ch16_c_boss --shot ch16_d_tired)

# "mp": a host and a joiner, two game processes, in a network namespace of
# their own with only the loopback device (tests/run_mp_scenario.sh). Exit
# code 77 (the machine allows no network namespace) counts as skipped.
# The "mp" run keeps to real time, so a run lasts as long as its matches do
# (about 40 s for one Together match) and mostly sleeps; it shares the machine
# with other tests, as a game slowed down by them only lags the clock.
set(ZENT_RUN_MP ${CMAKE_SOURCE_DIR}/tests/run_mp_scenario.sh)
function(zent_mp_scenario test_name labels)
    add_test(NAME ${test_name} COMMAND ${ZENT_RUN_MP} $<TARGET_FILE:ZentTimewheel> ${ARGN})
    zent_scenario_properties(${test_name} 1 900 "${labels}" ${ARGN})
    set_tests_properties(${test_name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
# Over the local network: the lobby port, and the beacon routed onto loopback.
zent_mp_scenario(scenario.mp_lan "scenario;mp" --transport lan --modes together)
# Through the relay: a private mosquitto on a free loopback port that both
# save folders' relays.txt name, and both games with ZENTTW_GLOBAL=1.
zent_mp_scenario(scenario.mp_relay "scenario;mp" --transport relay --modes together)
# Through the relay on a slow line: a proxy in front of the broker holds every
# byte 300 ms (+/- 75 ms) each way, so the two games hear each other some
# 0.6 s late and the joiner's clock starts 0.6 s after the host's. A Battle
# and a Race must still end with both results lines, and the joiner keeps
# its own time and place on both (run_mp_scenario.sh checks every racer's).
zent_mp_scenario(scenario.mp_relay_lagged "scenario;mp" --transport relay --modes battle,race --lag 300)
# Every mode in turn over the local network: a Battle, an Attack Race and a
# Race on map 0, then Together (about 165 s). The host holds back what it
# sends for 1.5 s after each start, as a stalled line would: the joiner's
# clock starts 1.5 s after the host's, and its races still count.
zent_mp_scenario(scenario.mp_lan_every_mode "scenario;mp" --transport lan --modes battle,attack,race,together
    --start-hold 1500)

# "bot": the autopilot plays chapter 1 from its start to the boss and out
# through the exit portal.
zent_scenario(scenario.bot_chapter1 bot --limit 600 --env ZENTTW_LIST=0
    --line "chapter 1 starts with hero 0 (Sl)"
    --match "^chapter 1 CLEARED in [0-9]+s, falls [0-9]+, sparks [0-9]+/[0-9]+$"
    --shot bot_ch1_clear)

# The whole campaign, each as one run: "bot" plays all twenty chapters in turn
# and clears each one, in order, never stuck and with every puzzle solved; the
# "shots" tour reaches every chapter's own boss by name, from the menus to
# chapter 20, whose boss comes after its guard waves.
set(chapter_bosses "Ticker Hound" "Hunter Vex" "Raptor of Hours" "Primal Pr" "Sundial Knight" "King Noon"
    "Clockfish" "Captain Cl" "The Pruner" "Elder Sl" "Glitch Lt" "The Tomorrow Engine" "Ringmaster Ripple"
    "Twin aLt" "The Frozen Moment" "Iron Sr" "Pendulum Hydra" "Shadow Sl" "Clock Sentinel" "The Hand of Hours")
set(bot_all_chapters)
set(shots_all_chapters)
foreach(chapter RANGE 1 20)
    math(EXPR row "${chapter} - 1")
    list(GET chapter_bosses ${row} boss)
    list(APPEND bot_all_chapters --then "^chapter ${chapter} starts with hero 0 \\(Sl\\)$"
        --then "^chapter ${chapter} CLEARED in [0-9]+s, falls [0-9]+, sparks [0-9]+/[0-9]+$"
        --shot bot_ch${chapter}_clear)
    list(APPEND shots_all_chapters --then "^chapter ${chapter}: boss ${boss} (got|never) tired at [0-9]+\\.[0-9]{6}$"
        --shot ch${chapter}_a_start --shot ch${chapter}_b_middle --shot ch${chapter}_c_boss --shot ch${chapter}_d_tired)
endforeach()
zent_scenario(scenario.bot_all_chapters bot --limit 900
    --count "CLEARED" 20 --count "^chapter [0-9]+ starts with hero " 20 --no-match "STUCK" --no-match "NOT solved"
    ${bot_all_chapters})
# The slowest heroes (run speeds 8.0 to 8.3) over the chapters with a spring
# pad before a gap (5 and 13) and over chapter 17: each clears all three with
# that hero, and a stuck chapter would also fail the run's exit status.
foreach(slow_hero 2 7 9 17 20)
    set(slow_lines)
    foreach(chapter 5 13 17)
        list(APPEND slow_lines --then "^chapter ${chapter} starts with hero ${slow_hero} \\("
            --then "^chapter ${chapter} CLEARED in ")
    endforeach()
    zent_scenario(scenario.bot_slow_hero_${slow_hero} bot --limit 300
        --env ZENTTW_HERO=${slow_hero} --env ZENTTW_LIST=4,12,16
        --count "^chapter [0-9]+ starts with hero " 3 ${slow_lines}
        --no-match "STUCK" --no-match "NOT solved")
endforeach()
# The glider (hero 1) over the chapters where gliding all the way down once
# had it stuck: a launcher's throw, blinking platforms and a shard hunt's
# first stone, over lava and over the void.
set(glider_chapters 3 4 5 11 15 16)
set(glider_list)
set(glider_lines)
foreach(chapter ${glider_chapters})
    math(EXPR index "${chapter} - 1")
    list(APPEND glider_list ${index})
    list(APPEND glider_lines --then "^chapter ${chapter} starts with hero 1 \\(Fr\\)$"
        --then "^chapter ${chapter} CLEARED in ")
endforeach()
string(REPLACE ";" "," glider_list "${glider_list}")
zent_scenario(scenario.bot_glider bot --limit 300
    --env ZENTTW_HERO=1 --env ZENTTW_LIST=${glider_list} ${glider_lines}
    --count "^chapter [0-9]+ starts with hero " 6 --no-match "STUCK" --no-match "NOT solved")
zent_scenario(scenario.shots_all_chapters shots --limit 600 ${ZENT_NO_TURN_BACK}
    --shot menu_title --shot menu_heroes --shot menu_chapters --shot menu_story
    --count " tired at " 20 --no-match "NO BOSS" ${shots_all_chapters})

# "spice": the variety features of chapter 1, from the feature count to the
# first guardian.
# The game writes its own "  trial beaten" event line too, so the scenario's
# check line makes two. Chapter 1 has a rail but no launch ring or bounce pad.
zent_scenario(scenario.spice spice --limit 600 --env ZENTTW_CHAPTER=0
    --match "^chapter 1: rails [1-9][0-9]*, pads 0, rings 0, relics [0-9]+, ambushes [1-9][0-9]*, elites [0-9]+, shield [0-9]+ sniper [0-9]+ charger [0-9]+ splitter [0-9]+ bomber [0-9]+$"
    --count "^  trial beaten$" 2 --no-match "NOT beaten"
    --match "^  grinding: 1 speed [0-9]+\\.[0-9]{6}$"
    --match "^  after the rail: grounded 1 y -?[0-9]+\\.[0-9]{6}$"
    --line "  no rings" --line "  no pads"
    --match "^  relics now [0-9]+$"
    --match "^  ambush beaten in [0-9]+\\.[0-9]{6}s$"
    --match "^  guardian hp -?[0-9]+$"
    --shot spice_a_trial --shot spice_b_rail --shot spice_e_relic --shot spice_f_ambush --shot spice_g_after)
# Chapter 6 has a launch ring: it throws the hero onto the platform it aims
# at, landing within 3 of the aimed point.
zent_scenario(scenario.spice_ring spice --limit 600 --env ZENTTW_CHAPTER=5
    --match "^chapter 6: rails [0-9]+, pads [0-9]+, rings [1-9][0-9]*, "
    --count "^  trial beaten$" 2 --no-match "NOT beaten"
    --match "^  ring: launch [0-9]+\\.[0-9]{6} vel "
    --match "^  ring landed on [0-9]+ at t [0-9]+\\.[0-9]{6} pos "
    --match "^  after the ring: grounded 1, [0-2]\\.[0-9]{6}m from where it aimed$"
    --match "^  ambush beaten in [0-9]+\\.[0-9]{6}s$"
    --shot spice_c_ring)

# "duo": two local players in chapter 1, player 2 following player 1, then
# both at the first puzzle and at the boss.
zent_scenario(scenario.duo duo --limit 600 --env ZENTTW_FROM=0
    --match "^after 150s: zone [0-9]+, path [0-9]+/[0-9]+, falls [0-9]+, P2 caught up [0-9]+ times$"
    --match "^boss fight: started, boss hp [0-9]+$"
    --match "^boss beaten after [0-9]+s$"
    --shot duo_a_start --shot duo_b_40s --shot duo_c_90s --shot duo_d_150s --shot duo_e_puzzle --shot duo_f_boss
    --shot duo_g_end)
