# Where `cmake --install` and the package put things, and the relative paths the installed
# program uses to find its parts (it never looks into the build tree).
#
#   bin/plandeck
#   lib/<multiarch>/libdatewell.so.<soversion>        the date-picker control library
#   <Qt plugin folder>/designer/libdatewell_designer.so
#   share/plandeck/                                   shipped files a user's program folder is made from
#   share/applications, share/icons/hicolor, share/metainfo, share/doc/plandeck
#
# Debian keeps libraries in the multiarch folder under every prefix (/usr/local included), and
# the package's layout must not depend on the prefix the build was configured with. GNUInstallDirs
# (which Qt's package configuration also includes) would choose plain "lib" for /usr/local.
if(CMAKE_LIBRARY_ARCHITECTURE AND (NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR} OR CMAKE_INSTALL_LIBDIR STREQUAL "lib"))
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries (lib)" FORCE)
endif()
include(GNUInstallDirs)

set(PLANDECK_INSTALL_SHIPPED_DIR ${CMAKE_INSTALL_DATADIR}/plandeck)
set(PLANDECK_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/plandeck)
set(PLANDECK_DATEWELL_SOVERSION 1)

file(RELATIVE_PATH PLANDECK_BIN_TO_SHIPPED ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${PLANDECK_INSTALL_SHIPPED_DIR})
file(RELATIVE_PATH PLANDECK_BIN_TO_LIBDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})

# Install rules that name no component belong to the program's package.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
