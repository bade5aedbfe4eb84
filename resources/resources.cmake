# Every file under resources/ (icons, pictures, help topics) compiled into archivina_platform, so
# that the program and the tests, which link the library, find it at ":/<its path below resources>".
# The menu entry is only installed.
file(GLOB_RECURSE ARCHIVINA_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*)
list(FILTER ARCHIVINA_RESOURCE_FILES EXCLUDE REGEX "\\.(cmake|desktop)$")
qt_add_resources(archivina_platform archivina_resources
  PREFIX "/"
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${ARCHIVINA_RESOURCE_FILES})
