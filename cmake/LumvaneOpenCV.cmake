# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's per-module OpenCV packages (libopencv-<module>-dev) ship headers
# and libraries but no CMake package file: this makes an imported target
# OpenCV::<module> for each module asked for, visible to the whole project.
function(lumvane_opencv_modules)
    find_path(LUMVANE_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
    foreach(module IN LISTS ARGN)
        if(TARGET OpenCV::${module})
            continue()
        endif()
        find_library(LUMVANE_OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
        add_library(OpenCV::${module} UNKNOWN IMPORTED GLOBAL)
        set_target_properties(OpenCV::${module} PROPERTIES
            IMPORTED_LOCATION ${LUMVANE_OPENCV_${module}_LIBRARY}
            INTERFACE_INCLUDE_DIRECTORIES ${LUMVANE_OPENCV_INCLUDE_DIR})
    endforeach()
endfunction()
