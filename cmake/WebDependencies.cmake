# The browser build: every library from the cache that scripts/web-deps.sh fills (emscripten builds
# of Debian's source packages), under the same target names the desktop build finds, so the rest
# of the tree does not tell the two apart.
set(MECHTOWN_WEB_DEPS "$ENV{MECHTOWN_WEB_DEPS}" CACHE PATH "Libraries built by scripts/web-deps.sh")
if(NOT EXISTS "${MECHTOWN_WEB_DEPS}/done")
  message(FATAL_ERROR "no web libraries at '${MECHTOWN_WEB_DEPS}': build through scripts/web.sh "
                      "or scripts/test.sh web (they run scripts/web-deps.sh first)")
endif()
set(web_lib ${MECHTOWN_WEB_DEPS}/lib)
set(web_include ${MECHTOWN_WEB_DEPS}/include)

# Exceptions are part of the engine's failure rule (a missing reference stops one handler).
add_compile_options(-fexceptions)
# Its libc++ keeps the coroutine types in std::experimental, which clang 14 accepts with a warning.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(mechtown_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${L_LIBS})
    list(APPEND libs ${web_lib}/lib${lib}.a)
  endforeach()
  set(includes)
  foreach(dir ${L_INCLUDES})
    list(APPEND includes ${web_include}/${dir})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${includes}")
endfunction()

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
mechtown_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES .)
mechtown_web_library(PkgConfig::BULLET LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath
                     INCLUDES bullet)
mechtown_web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES SDL2)
mechtown_web_library(PkgConfig::IMGUI LIBS imgui INCLUDES imgui)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)  # WebGL 2 through emscripten's GLES 3
mechtown_web_library(mechtown_double_conversion LIBS double-conversion INCLUDES .)
mechtown_web_library(mechtown_glm_headers INCLUDES .)
add_library(mechtown_glm INTERFACE)
target_link_libraries(mechtown_glm INTERFACE mechtown_glm_headers)
target_compile_definitions(mechtown_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
mechtown_web_library(mechtown_recast LIBS DetourCrowd Detour Recast INCLUDES recastnavigation)
mechtown_web_library(mechtown_stb INCLUDES stb)
if(MECHTOWN_TESTS)
  mechtown_web_library(GTest::gtest LIBS gtest INCLUDES .)
  mechtown_web_library(GTest::gtest_main LIBS gtest_main)
  mechtown_web_library(GTest::gmock LIBS gmock INCLUDES .)
endif()
