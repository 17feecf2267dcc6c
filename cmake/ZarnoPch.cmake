# Precompiled headers. Most of a clean build's time went into parsing the same
# Qt (and GoogleTest) headers again for every source file; each set below is
# parsed once, by a small library of its own, and every target that opts in
# reuses it (REUSE_FROM): one precompiled header per set for the whole build.
#
#   zarno_use_pch(<target> <set>)
#
# Sets:
#   CORE          Qt Core and the standard library (rooms without widgets)
#   WIDGETS       CORE with Qt Gui and Qt Widgets
#   TESTS_PLAIN   GoogleTest and the standard library (test programs without Qt)
#   TESTS_CORE    CORE with Qt Test and GoogleTest (test programs without Qt Gui)
#   TESTS_WIDGETS WIDGETS with Qt Test and GoogleTest
#
# A target takes the set of the Qt modules it links and no more: the set must
# not offer a room headers it does not link (a room stays free of widgets).
# gcc uses a precompiled header only when the file is compiled with the same
# options and the macros the headers read are defined alike (Qt Test reads
# where the test's build folder is; -fPIC comes with Qt), so the library that
# makes a set links what its users link, and the test sets are made once per
# folder of test programs. gcc says so (-Winvalid-pch, added by CMake) when it
# cannot use one: an error under ZARNO_WERROR. Targets without Qt (the command
# builders, the simulator) take none.
#
# A precompiled header includes its headers in every file, so a missing
# #include can go unnoticed: configure with -DZARNO_PCH=OFF to check the
# sources alone.
option(ZARNO_PCH "Precompile the Qt and GoogleTest headers shared by the sources" ON)

set(zarno_pch_std
  <algorithm> <array> <chrono> <functional> <memory> <optional> <span> <string> <string_view>
  <utility> <vector>)
set(zarno_pch_CORE ${zarno_pch_std}
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash>
  <QList> <QObject> <QPointer> <QSettings> <QString> <QStringList> <QStringView> <QTimer>)
set(zarno_pch_WIDGETS ${zarno_pch_CORE}
  <QAbstractButton> <QAction> <QApplication> <QButtonGroup> <QCheckBox> <QComboBox> <QDialog>
  <QFont> <QFontMetrics> <QGroupBox> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMenuBar>
  <QPainter> <QPixmap> <QPlainTextEdit> <QPushButton> <QRadioButton> <QWidget>)
set(zarno_pch_TESTS_PLAIN ${zarno_pch_std} <gtest/gtest.h>)
set(zarno_pch_TESTS_CORE ${zarno_pch_CORE} <QTemporaryDir> <QTest> <gtest/gtest.h>)
set(zarno_pch_TESTS_WIDGETS ${zarno_pch_WIDGETS} <QTemporaryDir> <QTest> <gtest/gtest.h>)

# What the library that makes each set links: the same modules, hence the same
# compile options and definitions, as the targets that use it.
set(zarno_pch_libs_CORE Qt6::Core)
set(zarno_pch_libs_WIDGETS Qt6::Widgets)
set(zarno_pch_libs_TESTS_PLAIN GTest::gtest)
set(zarno_pch_libs_TESTS_CORE Qt6::Core Qt6::Test GTest::gtest)
set(zarno_pch_libs_TESTS_WIDGETS Qt6::Widgets Qt6::Test GTest::gtest)

function(zarno_use_pch target set)
  if(NOT ZARNO_PCH)
    return()
  endif()
  if(NOT DEFINED zarno_pch_${set})
    message(FATAL_ERROR "zarno_use_pch(${target} ${set}): no such set (CORE, WIDGETS, TESTS_PLAIN, TESTS_CORE, TESTS_WIDGETS)")
  endif()
  set(maker zarno_pch_${set})
  if(set MATCHES "^TESTS_")
    # Qt Test's definitions name the folders of the program being built.
    file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    string(APPEND maker _${folder})
  endif()
  if(NOT TARGET ${maker})
    set(stub ${PROJECT_BINARY_DIR}/pch/${maker}.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// The precompiled header's own source: nothing but the header.\n")
    endif()
    add_library(${maker} STATIC ${stub})
    set_target_properties(${maker} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    target_link_libraries(${maker} PRIVATE ${zarno_pch_libs_${set}} zarno_warnings)
    target_precompile_headers(${maker} PRIVATE ${zarno_pch_${set}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${maker})
endfunction()

# ccache caches files built with a precompiled header only when told to
# overlook the header's time stamps and the macros it defines.
if(ZARNO_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache"
   AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
  set(CMAKE_CXX_COMPILER_LAUNCHER
    env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
