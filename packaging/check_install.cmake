# Installs the build BUILD_DIR into PREFIX and checks every file a user needs
# is where the desktop looks for it.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/quillmark
    share/man/man1/quillmark.1.gz
    share/doc/quillmark/README.md
    share/applications/org.quillmark.Quillmark.desktop
    share/metainfo/org.quillmark.Quillmark.metainfo.xml)
foreach(size 16 32 48 64 128)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/quillmark.png)
endforeach()
if(WITH_TOOL)
  list(APPEND expected bin/quillmark-tool share/man/man1/quillmark-tool.1.gz)
endif()

foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()
foreach(file bin/quillmark bin/quillmark-tool)
  if(EXISTS "${PREFIX}/${file}" AND NOT IS_DIRECTORY "${PREFIX}/${file}")
    file(READ "${PREFIX}/${file}" head LIMIT 4 HEX)
    if(NOT head STREQUAL "7f454c46")
      message(FATAL_ERROR "not a program: ${file}")
    endif()
  endif()
endforeach()
# Only what users run goes into bin.
file(GLOB installed RELATIVE "${PREFIX}/bin" "${PREFIX}/bin/*")
foreach(program IN LISTS installed)
  if(NOT program MATCHES "^quillmark(-tool)?$")
    message(FATAL_ERROR "unexpected program installed: bin/${program}")
  endif()
endforeach()
# The icons are PNG files of their size.
foreach(size 16 32 48 64 128)
  file(READ "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/quillmark.png" png LIMIT 24 HEX)
  string(SUBSTRING "${png}" 0 16 signature)
  string(SUBSTRING "${png}" 32 8 width)
  string(SUBSTRING "${png}" 40 8 height)
  math(EXPR got_width "0x${width}")
  math(EXPR got_height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT got_width EQUAL size
     OR NOT got_height EQUAL size)
    message(FATAL_ERROR "icon ${size}x${size} is not a ${size} px PNG")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")

# The Debian package declares the font the window's sizes were measured for.
include("${CPACK_CONFIG}")
string(REPLACE "," ";" depends "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
set(font_declared OFF)
foreach(dependency IN LISTS depends)
  string(STRIP "${dependency}" dependency)
  if(dependency MATCHES "^fonts-liberation2( |\\(|$)")
    set(font_declared ON)
  endif()
endforeach()
if(NOT font_declared)
  message(FATAL_ERROR "the Debian package does not depend on fonts-liberation2: "
                      "'${CPACK_DEBIAN_PACKAGE_DEPENDS}'")
endif()
message(STATUS "install layout complete under ${PREFIX}")
