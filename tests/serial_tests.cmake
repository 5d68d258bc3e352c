# Read by ctest after the discovered tests: tests that must not share the machine.
set_tests_properties(IdleRedrawTest.TheProfitSweepIsDrawnInPartsAndLooksAsDrawnWhole PROPERTIES RUN_SERIAL TRUE)
