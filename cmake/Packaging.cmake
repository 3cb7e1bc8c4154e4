# `cpack` (run in the build folder) makes two Debian packages: plandeck (the program, datewell and
# the shipped files) and datewell-designer-plugin (the Qt Designer plugin, which pulls in the
# Designer libraries a teacher does not need). Their dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plandeck)
set(CPACK_PACKAGE_VENDOR "The Plandeck developers")
set(CPACK_PACKAGE_CONTACT "Plandeck maintainers <maintainers@plandeck.org>" CACHE STRING
    "Maintainer of the Debian packages")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program designer)
set(CPACK_COMPONENT_DESIGNER_DEPENDS program)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PLANDECK_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The plugin's libdatewell.so.1 comes with the plandeck package, not from the system: the built
# copy lets dpkg-shlibdeps read it, and the plugin package depends on plandeck instead.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PLANDECK_PROGRAM_FOLDER})
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME plandeck)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME datewell-designer-plugin)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
# Each package's description: the synopsis line, then the extended text. (A package-wide summary
# would be put in front of both.)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION [=[lesson planner for school teachers
Plandeck is a desktop program with which a school teacher writes weekly
lesson plans. A week is a grid with the classes across and Monday to
Friday down. All weeks live as worksheets of one workbook that any
spreadsheet program opens.
.
The package also holds datewell, the date-picker control library that
Plandeck loads at run time.]=])
set(CPACK_COMPONENT_DESIGNER_DESCRIPTION [=[Qt Designer plugin for the datewell date picker
Places the datewell calendar control of Plandeck on Qt Designer forms
and offers its property page.]=])
# The library in the multiarch folder needs the loader cache refreshed after install and removal.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/deb/triggers)
include(CPack)
