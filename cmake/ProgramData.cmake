# What lies beside the program, in the build folder as in an installed copy: the language files,
# the help document, and Samples/ with what the first start copies into the data folder (the
# settings with the language list; sample masks and glass pictures drawn by tools/samples,
# projects and video scripts).
file(GLOB tilvarok_languages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Languages/*)
file(GLOB_RECURSE tilvarok_samples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Samples/*)
set(tilvarok_help "${CMAKE_SOURCE_DIR}/assets/help/Tilvarok Help.html")
set(tilvarok_data_stamp ${CMAKE_BINARY_DIR}/program-data.stamp)
add_custom_command(OUTPUT ${tilvarok_data_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Languages ${CMAKE_BINARY_DIR}/Samples
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${tilvarok_languages} ${CMAKE_BINARY_DIR}/Languages/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${tilvarok_help} ${CMAKE_BINARY_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/Samples ${CMAKE_BINARY_DIR}/Samples
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/Tilvarok.ini ${CMAKE_BINARY_DIR}/Samples/
  COMMAND ${CMAKE_COMMAND} -E touch ${tilvarok_data_stamp}
  DEPENDS ${tilvarok_languages} ${tilvarok_samples} ${tilvarok_help} ${CMAKE_SOURCE_DIR}/assets/Tilvarok.ini
  COMMENT "Placing the program's data beside it"
  VERBATIM)
add_custom_target(tv_program_data ALL DEPENDS ${tilvarok_data_stamp})
add_dependencies(tilvarok tv_program_data tv_sample_pictures)

# Installed as a desktop program: the program and its data in lib/tilvarok (the program finds
# its data in its own folder), a link in bin, a menu entry and the icon in the desktop's theme.
set(tilvarok_dir lib/tilvarok)
install(TARGETS tilvarok RUNTIME DESTINATION ${tilvarok_dir})
# locale/: the platform's catalogues (cmake/Catalogues.cmake).
install(DIRECTORY ${CMAKE_BINARY_DIR}/Languages ${CMAKE_BINARY_DIR}/Samples ${CMAKE_BINARY_DIR}/locale
        DESTINATION ${tilvarok_dir})
install(FILES ${tilvarok_help} DESTINATION ${tilvarok_dir})
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/tilvarok-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tilvarok.png)
endforeach()
# The link and the menu entry name the prefix given at install time, not the configured one.
install(CODE "set(tilvarok_desktop_template \"${CMAKE_SOURCE_DIR}/assets/desktop/tilvarok.desktop.in\")")
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${root}/bin")
  message(STATUS "Installing: ${root}/bin/tilvarok")
  file(CREATE_LINK ../lib/tilvarok/tilvarok "${root}/bin/tilvarok" SYMBOLIC)
  set(TILVAROK_EXEC "${CMAKE_INSTALL_PREFIX}/bin/tilvarok")
  message(STATUS "Installing: ${root}/share/applications/tilvarok.desktop")
  configure_file("${tilvarok_desktop_template}" "${root}/share/applications/tilvarok.desktop" @ONLY)
]])
