# Sources compiled alone rather than in their target's unity batch: their file-local names
# (helpers, constants in anonymous namespaces), the system headers' macros they pull in (X11's
# None, KeyPress) or the GIF colour reduction's crNone (beside the cursors' crNone) clash with a
# neighbour's in a batch. A test file gives its helpers names of their own instead: each one
# compiled alone costs seconds of a cold build.
set(TILVAROK_UNITY_ALONE
  app/MainVideoPage.cpp
  imaging/core/ieioparams.cpp
  imaging/formats/giffilterwrite.cpp
  imaging/formats/iebmpread.cpp
  imaging/formats/iecamerarawciffmeta.cpp
  imaging/formats/ieicoread.cpp
  imaging/formats/ieicowrite.cpp
  imaging/formats/iepsdreadlayers.cpp
  imaging/formats/ietgafilwrite.cpp
  imaging/formats/iewritework.cpp
  imaging/io/tiffiltdecoderow.cpp
  imaging/io/tiffiltdecodestrip.cpp
  imaging/io/tiffiltdirdetect.cpp
  imaging/io/tiffiltdirmeta.cpp
  imaging/io/tiffiltexif.cpp
  imaging/io/tiffiltread.cpp
  imaging/io/tiffiltrows.cpp
  imaging/io/tiffiltwrite.cpp
  imaging/io/tiffiltwritestrips.cpp
  imaging/proc/iextratransitionregions.cpp
  imaging/view/ietextcdraw.cpp
  imaging/view/ievectdrawkinds.cpp
  imaging/view/ievectmeasuredraw.cpp
  imaging/view/ievectmousehandlers.cpp
  imaging/view/ievecttext.cpp
  pictures/pngimage.cpp
  pictures/pngimageChunks.cpp
  pictures/pngimageCodec.cpp
  platform/classes/ComCtrlsTreeView.cpp
  platform/gdi/metafile/EnhMetaFilePlay.cpp
  platform/gdi/raster/RasterLines.cpp
  platform/gdi/objects/SysColors.cpp
  platform/system/Strings.cpp
  platform/user/Clipboard.cpp
  platform/user/CursorFile.cpp
  platform/user/ListBoxControl.cpp
  platform/user/MenuDraw.cpp
  platform/user/ScrollBarControl.cpp
  platform/user/ScrollTrack.cpp
  platform/user/StaticControl.cpp
  platform/user/TabControl.cpp
  platform/user/TrackBarControl.cpp
  platform/user/UpDownControl.cpp
  skin/boxctrls/bsSkinBoxCtrlsListCaption.cpp
  skin/boxctrls/bsSkinBoxCtrlsScrollBox.cpp
  skin/boxctrls/bsSkinBoxCtrlsSkinEdit.cpp
  skin/boxctrls/bsSkinBoxCtrlsUpDown.cpp
  skin/boxctrls/bsSkinTabs.cpp
  skin/boxctrls/bsSkinTabsPaint.cpp
  skin/form/SkinFormShow.cpp
  skin/form/bsSkinFormCaptionLayer.cpp
  skin/form/bsSkinFormObjects.cpp
  skin/form/bsSkinPopupWindow.cpp
  tests/pictures/test_gif_picture.cpp
  tests/pictures/test_gif_reduce.cpp
  tests/platform/display/XDesktopProbe.cpp
  tests/platform/shell/test_tray_xvfb.cpp
  tools/skingen/SkinFrame.cpp
)
list(TRANSFORM TILVAROK_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${TILVAROK_UNITY_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
