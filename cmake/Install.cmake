# Installing the game like a desktop game, and its Debian package (cpack -G DEB).
#
#   games/starfall                                  the executable
#   share/starfall-shuffle/                         assets/ and the synthesised sounds, merged
#   share/applications/com.starfall.shuffle.desktop the launcher
#   share/icons/hicolor/{scalable,NxN}/apps/        the icon, SVG and PNGs drawn from it
#   share/metainfo/com.starfall.shuffle.metainfo.xml
#   share/man/man6/starfall.6.gz
include(GNUInstallDirs)

set(STARFALL_APP_ID com.starfall.shuffle)
set(STARFALL_INSTALL_GAMESDIR games CACHE STRING "Folder under the prefix for the executable (Debian: games)")
set(STARFALL_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATADIR}/starfall-shuffle)
set(STARFALL_RELEASE_DATE 2026-12-26 CACHE STRING "Date of this version's release (YYYY-MM-DD)")
set(STARFALL_SCREENSHOT_URL https://starfall-shuffle.example/screenshots CACHE STRING
    "Web folder the packaged screenshots are published under (AppStream wants web addresses)")
set(STARFALL_MAINTAINER "Starfall Shuffle developers <games@starfall-shuffle.example>" CACHE STRING
    "Maintainer of the Debian package")

# The installed executable finds its data from its own folder, so any prefix works.
file(RELATIVE_PATH starfall_share_from_exe /prefix/${STARFALL_INSTALL_GAMESDIR} /prefix/${STARFALL_INSTALL_SHAREDIR})
target_compile_definitions(starfall_engine PRIVATE STARFALL_INSTALLED_ASSETS="${starfall_share_from_exe}")

# The icons are drawn at build time with the rasteriser the game draws its art with. The window
# icon lives with the sounds in resources/, found there in the build folder and once installed.
add_executable(iconraster ${CMAKE_SOURCE_DIR}/packaging/iconraster/Main.cpp)
target_link_libraries(iconraster PRIVATE starfall_engine SDL2::SDL2 SDL2_image::SDL2_image starfall_warnings)
set(starfall_icon_svg ${CMAKE_SOURCE_DIR}/packaging/${STARFALL_APP_ID}.svg)
set(starfall_icon_sizes 48 64 128 256 512)
set(starfall_icon_args)
set(starfall_icon_pngs)
foreach(side ${starfall_icon_sizes})
  set(png ${CMAKE_BINARY_DIR}/icons/${side}x${side}/${STARFALL_APP_ID}.png)
  list(APPEND starfall_icon_args ${side} ${png})
  list(APPEND starfall_icon_pngs ${png})
endforeach()
set(starfall_window_icon ${CMAKE_BINARY_DIR}/resources/icon.png)
add_custom_command(
  OUTPUT ${starfall_icon_pngs} ${starfall_window_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${CMAKE_COMMAND} -E make_directory
          ${CMAKE_BINARY_DIR}/icons/48x48 ${CMAKE_BINARY_DIR}/icons/64x64 ${CMAKE_BINARY_DIR}/icons/128x128
          ${CMAKE_BINARY_DIR}/icons/256x256 ${CMAKE_BINARY_DIR}/icons/512x512
  COMMAND iconraster ${starfall_icon_svg} ${starfall_icon_args} 128 ${starfall_window_icon}
  DEPENDS iconraster ${starfall_icon_svg}
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_target(starfall_icons ALL DEPENDS ${starfall_icon_pngs} ${starfall_window_icon})
add_dependencies(starfall starfall_icons)

configure_file(${CMAKE_SOURCE_DIR}/packaging/${STARFALL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${STARFALL_APP_ID}.metainfo.xml @ONLY)

install(TARGETS starfall RUNTIME DESTINATION ${STARFALL_INSTALL_GAMESDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${STARFALL_INSTALL_SHAREDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/ DESTINATION ${STARFALL_INSTALL_SHAREDIR})
install(FILES ${starfall_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(side ${starfall_icon_sizes})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${side}x${side}/${STARFALL_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/${STARFALL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The launcher and the man page name installed paths, known only when installing: a package is
# staged under another prefix (cpack's /usr) than the build was configured with.
install(CODE "
  set(STARFALL_EXEC \"\${CMAKE_INSTALL_PREFIX}/${STARFALL_INSTALL_GAMESDIR}/starfall\")
  set(STARFALL_SHARE_DIR \"\${CMAKE_INSTALL_PREFIX}/${STARFALL_INSTALL_SHAREDIR}\")
  set(STARFALL_RELEASE_DATE \"${STARFALL_RELEASE_DATE}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(staged \"${CMAKE_BINARY_DIR}/packaging/staged\")
  file(MAKE_DIRECTORY \"\${staged}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/${STARFALL_APP_ID}.desktop.in\"
                 \"\${staged}/${STARFALL_APP_ID}.desktop\" @ONLY)
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/starfall.6.in\" \"\${staged}/starfall.6\" @ONLY)
  # Debian wants man pages compressed at the highest level and without a time stamp.
  execute_process(COMMAND gzip -9nf \"\${staged}/starfall.6\" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR \"gzip of the man page failed\")
  endif()
  file(INSTALL \"\${staged}/${STARFALL_APP_ID}.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  file(INSTALL \"\${staged}/starfall.6.gz\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6\")
")

# Screenshots the game takes of itself, on a fresh data folder: home (the room) and a run of the
# built-in player. Taken again only when the executable changed, in about two seconds.
install(CODE "
  set(exe \"$<TARGET_FILE:starfall>\")
  set(shots \"${CMAKE_BINARY_DIR}/screenshots\")
  if(NOT EXISTS \"\${shots}/battle.png\" OR \"\${exe}\" IS_NEWER_THAN \"\${shots}/battle.png\")
    message(STATUS \"Taking the screenshots\")
    file(REMOVE_RECURSE \"\${shots}\")
    file(MAKE_DIRECTORY \"\${shots}\")
    execute_process(COMMAND \"\${exe}\" --headless --fast --seed 7 --offline --data-dir \"\${shots}/home-data\"
                            --duration 7 --screenshot \"\${shots}/home.png@6.5\" --log-level exception
                    RESULT_VARIABLE rc1)
    execute_process(COMMAND \"\${exe}\" --headless --fast --seed 7 --offline --autoplay --data-dir \"\${shots}/battle-data\"
                            --duration 20 --screenshot \"\${shots}/battle.png@19.5\" --log-level exception
                    RESULT_VARIABLE rc2)
    if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
      file(REMOVE \"\${shots}/battle.png\")
      message(FATAL_ERROR \"the game could not take its screenshots\")
    endif()
  endif()
  file(INSTALL \"\${shots}/home.png\" \"\${shots}/battle.png\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${STARFALL_INSTALL_SHAREDIR}/screenshots\")
")

# cpack -G DEB: dependencies come from the libraries the executable links (dpkg-shlibdeps), plus
# the fonts it reads from the system.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME starfall-shuffle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual game of falling meteorites")
set(CPACK_PACKAGE_DESCRIPTION "Move your character left and right to dodge the meteorites that rain from the
sky, catch the hearts that give back a life, and level up as the ground fills
with fallen stars. Between runs, decorate your room, spin the lucky wheel and
collect coins.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${STARFALL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
include(CPack)
