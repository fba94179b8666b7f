# Third-party libraries. Natively they come from Debian's packages; for the
# Windows trees (i686 and x86_64) GoogleTest is built from Debian's sources
# here and libjpeg is prebuilt for the tree's architecture into build/deps
# by scripts/build-win-deps.sh, which builds it for the web tree too.

if(LMR_TESTS)
  enable_testing()
  include(GoogleTest)
endif()

if(CMAKE_CROSSCOMPILING)
  if(LMR_TESTS)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()

  if(EMSCRIPTEN)
    # The web tree (WebAssembly) has its libjpeg from the same script.
    set(LMR_WEB_JPEG_DIR "" CACHE PATH "Folder holding the WebAssembly libjpeg.a, jpeglib.h and jconfig.h")
    set(jpeg_dir ${LMR_WEB_JPEG_DIR})
    set(jpeg_missing "WebAssembly libjpeg not found in '${jpeg_dir}': run ./run.sh build web")
  else()
    set(LMR_WIN32_JPEG_DIR "" CACHE PATH "Folder holding this architecture's libjpeg.a, jpeglib.h and jconfig.h")
    set(jpeg_dir ${LMR_WIN32_JPEG_DIR})
    set(jpeg_missing "Windows libjpeg not found in '${jpeg_dir}': run ./run.sh build win32 (or win64)")
  endif()
  if(NOT EXISTS ${jpeg_dir}/libjpeg.a)
    message(FATAL_ERROR "${jpeg_missing}")
  endif()
  add_library(lmr_jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(lmr_jpeg PROPERTIES
    IMPORTED_LOCATION ${jpeg_dir}/libjpeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${jpeg_dir})
else()
  if(LMR_TESTS)
    find_package(GTest REQUIRED)
  endif()
  find_package(JPEG REQUIRED)
  add_library(lmr_jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(lmr_jpeg INTERFACE JPEG::JPEG)
  find_package(PNG REQUIRED)
  find_package(Freetype REQUIRED)
endif()
