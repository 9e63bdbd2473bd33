# Helpers shared by the libraries and the tests.

# The Qt headers every target precompiles.
set(BRINDLETUNE_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
  <QtCore/QMap> <QtCore/QVariant> <QtCore/QObject> <QtCore/QMutex> <QtCore/QRecursiveMutex>
  <QtCore/QDateTime> <QtCore/QRegularExpression> <QtCore/QFile> <QtCore/QDir> <QtCore/QFileInfo>)

# CMake 3.25 with Ninja does not run moc again when a globbed folder gains a file, so a new test
# class or Q_OBJECT header fails to build until a clean build. When the source list of a target has
# changed since the last configure, drop its moc time stamp so that the next build runs moc again.
function(brindletune_rerun_autogen_on_new_sources target sources)
  string(SHA1 hash "${sources}")
  set(key BRINDLETUNE_SOURCES_HASH_${target})
  if(DEFINED ${key} AND NOT "${${key}}" STREQUAL "${hash}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  set(${key} "${hash}" CACHE INTERNAL "")
endfunction()

# brindletune_library(NAME <target> [DIRS <folders>] [FILES <files>] [EXCLUDE <files>]
#                     [EXCLUDE_DIRS <folders>] LIBS <targets> [QRC <file>])
# A static library made of every source in the given folders of the current directory and of the
# given files, less the excluded ones and those below the excluded folders (paths relative to the
# current directory).
function(brindletune_library)
  cmake_parse_arguments(ARG "" "NAME;QRC" "DIRS;FILES;EXCLUDE;EXCLUDE_DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  foreach(file IN LISTS ARG_FILES)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${ARG_NAME} STATIC ${sources} ${ARG_QRC})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS})
  brindletune_rerun_autogen_on_new_sources(${ARG_NAME} "${sources}")
  if(ARG_QRC)
    # The name its Q_INIT_RESOURCE takes: the file's base name.
    get_filename_component(tree ${ARG_QRC} NAME_WE)
    set_property(GLOBAL PROPERTY BRINDLETUNE_RESOURCE_TREE_${ARG_NAME} ${tree})
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    target_precompile_headers(${ARG_NAME} PRIVATE ${BRINDLETUNE_PCH_HEADERS})
  endif()
endfunction()

# brindletune_link_closure(<result> <targets>...)
# The targets given and every target they link, directly or through others (a static library
# passes on what it links, PRIVATE ones too).
function(brindletune_link_closure result)
  set(seen)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(libs ${item} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND pending ${libs})
    endif()
  endwhile()
  set(${result} ${seen} PARENT_SCOPE)
endfunction()

# brindletune_test_area(NAME <area> LIBS <targets> LABELS <labels> [ENV <var=value>...] [NO_UNITY])
# One test executable per area, made of every .cpp in the current test folder. Each test class
# registered with BRINDLE_TEST(ClassName) becomes its own CTest test "<area>.<ClassName>".
# NO_UNITY keeps the area's files apart in a unity build (BRINDLETUNE_UNITY_BUILD), for areas
# whose files pull same-named helpers from different fixture namespaces.
function(brindletune_test_area)
  cmake_parse_arguments(ARG "NO_UNITY" "NAME;TIMEOUT" "LIBS;LABELS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  set(exe test_${ARG_NAME})
  brindletune_link_closure(linked brindletune_testsupport ${ARG_LIBS})
  # The resource trees of every library the area links, however it reaches them, are registered
  # before any test runs, in the order the program registers them: a static link would leave out
  # a tree that nothing names.
  set(trees)
  foreach(lib basalkit facetkit_core facetkit quillkit brindletune_core brindletune_app)
    get_property(tree GLOBAL PROPERTY BRINDLETUNE_RESOURCE_TREE_${lib})
    if(lib IN_LIST linked AND tree)
      list(APPEND trees ${tree})
    endif()
  endforeach()
  # The application object: with widgets only for the areas that link them; with the GUI library
  # its icons fall back to the style's message box icons, as the program's do.
  set(styleIcons)
  set(styleIconsHeader)
  if("Qt5::Widgets" IN_LIST linked)
    set(appClass QApplication)
    set(appHeader QtWidgets/QApplication)
    set(pchTarget brindletune_guitestsupport)
    if(facetkit IN_LIST linked)
      set(styleIcons "    StyleIcons::install();\n")
      set(styleIconsHeader "#include \"facetkit/util/StyleIcons.h\"\n")
    endif()
  else()
    set(appClass QGuiApplication)
    set(appHeader QtGui/QGuiApplication)
    set(pchTarget brindletune_testsupport)
  endif()
  set(init "#include <QtCore/QtGlobal>\n#include <${appHeader}>\n${styleIconsHeader}#include \"tests/support/TestSupport.h\"\n\n// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it global.\nstatic void initTrees()\n{\n")
  foreach(tree IN LISTS trees)
    string(APPEND init "    Q_INIT_RESOURCE(${tree});\n")
  endforeach()
  string(APPEND init "}\n\nvoid TestSupport::initResources()\n{\n    initTrees();\n}\n")
  string(APPEND init "\nstd::unique_ptr<QCoreApplication> TestSupport::createApplication(int& argc, char** argv)\n{\n    auto app = std::make_unique<${appClass}>(argc, argv);\n${styleIcons}    return app;\n}\n")
  set(initFile ${CMAKE_CURRENT_BINARY_DIR}/${exe}_resources.cpp)
  file(CONFIGURE OUTPUT ${initFile} CONTENT "${init}")
  add_executable(${exe} ${sources} ${initFile})
  brindletune_rerun_autogen_on_new_sources(${exe} "${sources}")
  target_link_libraries(${exe} PRIVATE brindletune_testsupport ${ARG_LIBS})
  target_precompile_headers(${exe} REUSE_FROM ${pchTarget})
  if(ARG_NO_UNITY)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD OFF)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(classes)
  foreach(src IN LISTS sources)
    file(STRINGS ${src} lines REGEX "^BRINDLE_TEST\\([A-Za-z0-9_]+\\)")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^BRINDLE_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" cls "${line}")
      list(APPEND classes ${cls})
    endforeach()
  endforeach()
  if(NOT classes)
    message(FATAL_ERROR "test area ${ARG_NAME} registers no test class")
  endif()
  # In a sanitized build each test program runs through a wrapper that runs it once more when its
  # only failure is a crash of LeakSanitizer's own tracer at exit (tests/tools/sanitizer-rerun).
  set(wrapper)
  if(BRINDLETUNE_SANITIZE)
    set(wrapper /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/tools/sanitizer-rerun/sanitizer-rerun
      ${PROJECT_BINARY_DIR}/sanitizer-reruns.txt)
  endif()
  foreach(cls IN LISTS classes)
    if(wrapper)
      add_test(NAME ${ARG_NAME}.${cls} COMMAND ${wrapper} ${ARG_NAME}.${cls} -- $<TARGET_FILE:${exe}> ${cls})
    else()
      add_test(NAME ${ARG_NAME}.${cls} COMMAND ${exe} ${cls})
    endif()
    set_tests_properties(${ARG_NAME}.${cls} PROPERTIES
      LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRINDLETUNE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;BRINDLETUNE_SOURCE_DIR=${PROJECT_SOURCE_DIR};BRINDLETUNE_BINARY_DIR=${PROJECT_BINARY_DIR};${ARG_ENV}")
  endforeach()
endfunction()
