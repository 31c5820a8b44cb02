# The fonts the tests draw text with: the files of the font packages scripts/setup installs and
# nothing else, whatever else the machine has (a later version of a family draws other pixels).
# Writes TILVAROK_TEST_FONTS_CONFIG, a fontconfig file every test is run with; the program
# itself keeps the machine's fonts.
set(TILVAROK_TEST_FONT_PACKAGES
    fonts-liberation fonts-dejavu-core fonts-dejavu-extra fonts-ipafont-gothic fonts-wqy-zenhei fonts-unfonts-core
    fonts-tlwg-loma-ttf fonts-tlwg-garuda-ttf fonts-tlwg-kinnari-ttf fonts-lohit-deva fonts-lohit-taml
    fonts-lohit-beng-bengali fonts-khmeros fonts-sil-padauk fonts-sil-ezra fonts-symbola)
set(fonts_dir ${CMAKE_BINARY_DIR}/test-fonts)
set(TILVAROK_TEST_FONTS_CONFIG ${fonts_dir}/fonts.conf)

# Each package missing is named: the text tests that draw with its faces fail under CI and skip
# elsewhere, naming the font.
execute_process(COMMAND dpkg-query -W "-f=\${db:Status-Abbrev} \${Package}\\n" ${TILVAROK_TEST_FONT_PACKAGES}
                OUTPUT_VARIABLE statuses ERROR_QUIET)
set(installed_font_packages)
set(missing_font_packages)
foreach(package IN LISTS TILVAROK_TEST_FONT_PACKAGES)
  if(statuses MATCHES "(^|\n)ii +${package}(\n|$)")
    list(APPEND installed_font_packages ${package})
  else()
    list(APPEND missing_font_packages ${package})
  endif()
endforeach()
if(missing_font_packages)
  list(JOIN missing_font_packages " " missing)
  message(WARNING "Test font packages not installed: ${missing}. The text tests that draw with their faces "
                  "fail under CI and skip elsewhere; scripts/setup installs them.")
endif()
# The packages' own list of their files; links to them make one folder that holds these only
# (a family's folder may hold another package's files too).
set(font_files)
if(installed_font_packages)
  execute_process(COMMAND dpkg-query -L ${installed_font_packages} OUTPUT_VARIABLE listed ERROR_QUIET)
  string(REGEX MATCHALL "[^\n]+\\.(ttf|otf|ttc)" font_files "${listed}")
endif()
# Of ghostscript's fonts (scripts/setup installs it) the one that stands for Symbol, as the
# machine's rules have it: a symbol face whose Unicode map holds Symbol's codes at their bytes.
execute_process(COMMAND dpkg-query -L fonts-urw-base35 OUTPUT_VARIABLE listed_urw ERROR_QUIET)
string(REGEX MATCH "[^\n]+/StandardSymbolsPS\\.otf" symbol_file "${listed_urw}")
if(symbol_file)
  list(APPEND font_files ${symbol_file})
else()
  message(WARNING "fonts-urw-base35 (with ghostscript) is not installed: the Symbol face's tests fail under CI "
                  "and skip elsewhere; scripts/setup installs it.")
endif()
file(REMOVE_RECURSE ${fonts_dir}/files)
file(MAKE_DIRECTORY ${fonts_dir}/files)
foreach(font IN LISTS font_files)
  get_filename_component(name ${font} NAME)
  file(CREATE_LINK ${font} ${fonts_dir}/files/${name} SYMBOLIC)
endforeach()
# The rules are ours, not the machine's, in the order fontconfig's own run: the metric twins of
# the common faces, sans-serif after any name of no generic family, and the generic names as
# Debian's defaults resolve them among these files.
set(fonts_config_text [=[<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by cmake/TestFonts.cmake: the fonts the tests draw text with. -->
<fontconfig>
]=] "  <dir>${fonts_dir}/files</dir>\n  <cachedir>${fonts_dir}/cache</cachedir>\n" [=[
  <alias binding="same"><family>Arial</family><accept><family>Liberation Sans</family></accept></alias>
  <alias binding="same"><family>Helvetica</family><accept><family>Liberation Sans</family></accept></alias>
  <alias binding="same"><family>Arial Narrow</family><accept><family>Liberation Sans Narrow</family></accept></alias>
  <alias binding="same"><family>Times New Roman</family><accept><family>Liberation Serif</family></accept></alias>
  <alias binding="same"><family>Times</family><accept><family>Liberation Serif</family></accept></alias>
  <alias binding="same"><family>Courier New</family><accept><family>Liberation Mono</family></accept></alias>
  <alias binding="same"><family>Courier</family><accept><family>Liberation Mono</family></accept></alias>
  <alias binding="same"><family>Symbol</family><accept><family>Standard Symbols PS</family></accept></alias>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
]=])
file(WRITE ${TILVAROK_TEST_FONTS_CONFIG} "${fonts_config_text}")

# The same fonts with Symbol resolved as on a machine that has LibreOffice's OpenSymbol and not
# ghostscript's fonts: by the rule of OpenSymbol's own package. LibreOffice draws Symbol's codes in
# OpenSymbol, and its pictures of them are compared under this configuration (CMakeLists.txt).
set(TILVAROK_TEST_OPENSYMBOL_CONFIG ${fonts_dir}/fonts-opensymbol.conf)
execute_process(COMMAND dpkg-query -L fonts-opensymbol OUTPUT_VARIABLE listed_opensymbol ERROR_QUIET)
string(REGEX MATCH "[^\n]+/opens___\.ttf" opensymbol_file "${listed_opensymbol}")
string(REGEX MATCH "[^\n]+/conf\.avail/[^\n]*opensymbol\.conf" opensymbol_rule "${listed_opensymbol}")
file(REMOVE_RECURSE ${fonts_dir}/opensymbol)
file(MAKE_DIRECTORY ${fonts_dir}/opensymbol)
if(opensymbol_file AND opensymbol_rule)
  file(CREATE_LINK ${opensymbol_file} ${fonts_dir}/opensymbol/opens___.ttf SYMBOLIC)
else()
  message(WARNING "fonts-opensymbol is not installed: the test of LibreOffice's Symbol page in its own face "
                  "fails under CI and skips elsewhere; scripts/setup installs it.")
endif()
string(REPLACE "  <alias binding=\"same\"><family>Symbol</family><accept><family>Standard Symbols PS</family></accept></alias>\n"
               "  <dir>${fonts_dir}/opensymbol</dir>\n  <include ignore_missing=\"yes\">${opensymbol_rule}</include>\n"
               opensymbol_config_text "${fonts_config_text}")
if(opensymbol_config_text STREQUAL fonts_config_text)
  message(FATAL_ERROR "TestFonts.cmake: the Symbol rule to replace is not in the tests' configuration")
endif()
file(WRITE ${TILVAROK_TEST_OPENSYMBOL_CONFIG} "${opensymbol_config_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_FILE})

# Test programs started by hand (not by CTest) get the configuration too, where none is set.
if(TILVAROK_TESTS)
  add_library(tv_test_fonts OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestFonts.cpp)
  target_compile_definitions(tv_test_fonts PRIVATE TILVAROK_TEST_FONTS_CONFIG="${TILVAROK_TEST_FONTS_CONFIG}")
endif()

# tilvarok_test_fonts_for_folder(): every test the calling CMakeLists added so far runs with the
# tests' fonts.
function(tilvarok_test_fonts_for_folder)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT FONTCONFIG_FILE=${TILVAROK_TEST_FONTS_CONFIG})
  endforeach()
endfunction()
