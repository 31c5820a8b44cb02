# The platform's message catalogues: platform/po/<language>.po compiled by msgfmt into
# locale/<language>/LC_MESSAGES/tilvarok-platform.mo beside the program, where the program and the
# test programs of the build folder find them (platform/system/Catalogue.cpp), and where the
# install puts them too.
find_program(TILVAROK_MSGFMT msgfmt REQUIRED)
file(GLOB tilvarok_po_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/po/*.po)
set(tilvarok_catalogues)
foreach(po IN LISTS tilvarok_po_files)
  get_filename_component(language ${po} NAME_WE)
  set(mo ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES/tilvarok-platform.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES
    COMMAND ${TILVAROK_MSGFMT} --check-format --check-domain -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the platform's ${language} catalogue"
    VERBATIM)
  list(APPEND tilvarok_catalogues ${mo})
endforeach()
add_custom_target(tv_platform_catalogues ALL DEPENDS ${tilvarok_catalogues})

# The locales the tests switch to, made from the system's locale sources (the locales package)
# into the build folder, so that no test needs them installed system-wide or rights to install
# them. Tests find them through LOCPATH (tests/support/TestLocales.h); one the machine cannot
# make is skipped by the tests that need it, saying so.
set(TILVAROK_TEST_LOCALES_DIR ${CMAKE_BINARY_DIR}/test-locales)
find_program(TILVAROK_LOCALEDEF localedef)
set(tilvarok_test_locales)
foreach(locale de_DE nl_NL en_US)
  if(TILVAROK_LOCALEDEF AND EXISTS /usr/share/i18n/locales/${locale})
    set(made ${TILVAROK_TEST_LOCALES_DIR}/${locale}.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES)
    # localedef ends with 1 on warnings about its sources even where it made the locale (-c).
    add_custom_command(OUTPUT ${made}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TILVAROK_TEST_LOCALES_DIR}
      COMMAND sh -c "\"$1\" -c -i \"$2\" -f UTF-8 \"$3\" || test -s \"$3/LC_MESSAGES/SYS_LC_MESSAGES\""
              localedef ${TILVAROK_LOCALEDEF} ${locale} ${TILVAROK_TEST_LOCALES_DIR}/${locale}.UTF-8
      DEPENDS /usr/share/i18n/locales/${locale}
      COMMENT "Making the ${locale}.UTF-8 locale for the tests"
      VERBATIM)
    list(APPEND tilvarok_test_locales ${made})
  endif()
endforeach()
if(NOT tilvarok_test_locales)
  message(WARNING "No test locale can be made (localedef and /usr/share/i18n/locales): the tests of the "
                  "platform's languages will be skipped. scripts/setup installs the locales package.")
endif()
add_custom_target(tv_test_locales DEPENDS ${tilvarok_test_locales})

# Test programs run in English, whatever language the shell names (tests/support/TestLocales.cpp).
if(TILVAROK_TESTS)
  add_library(tv_test_language OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestLocales.cpp)
  target_compile_definitions(tv_test_language PRIVATE TILVAROK_TEST_LOCALES="${TILVAROK_TEST_LOCALES_DIR}")
endif()
