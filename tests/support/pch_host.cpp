// The translation unit that owns a set of precompiled Qt headers for the tests (tests/CMakeLists.txt).
