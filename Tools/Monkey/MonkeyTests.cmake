# Included by Tests/CMakeLists.txt (testing is on there).
# A short monkey in the suite: every game, both languages, the three rates, 8 simulated
# seconds each (about a minute of wall time under the sanitizers, the two languages side by
# side), a replay check (the same arguments give the same run), and a check that the aimed
# drags finish levels of the two games that only aimed drags finish.
if(TARGET tavlo_monkey)
  foreach(lang vi en)
    add_test(NAME monkey_short_${lang}
      COMMAND tavlo_monkey --seed 20261222 --game all --lang ${lang} --rate all --duration 8 --visit-seconds 4 --bias 0.7)
  endforeach()
  add_test(NAME monkey_replays_exactly
    COMMAND tavlo_monkey --seed 7 --game 15_Game,04_Game --lang en --rate 2000 --duration 10 --twice)
  # The aimed drags still finish levels where a random finger never does: joining the dots
  # along curved segments, and painting whole parts of a page with the crayon they want.
  add_test(NAME monkey_aimed_drags_finish_levels
    COMMAND tavlo_monkey --seed 1 --game 01_ConnectDots,07_Game --lang en --rate 200 --duration 40
      --visit-seconds 20 --bias 0.9 --buttons 0 --min-celebrations 1)
  set_tests_properties(monkey_short_vi monkey_short_en monkey_replays_exactly monkey_aimed_drags_finish_levels
    PROPERTIES TIMEOUT 1800
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
endif()
