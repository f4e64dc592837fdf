# SPDX-License-Identifier: GPL-3.0-or-later
# Imported targets OpenCV::<module> for the OpenCV modules named as COMPONENTS.
#
# Debian ships the per-module development packages (libopencv-core-dev, ...)
# without OpenCV's CMake package, which only comes with the catch-all
# libopencv-dev. Use that package when it is there, else find the headers and
# the module libraries directly.
#
#   find_package(OpenCVModules REQUIRED COMPONENTS core imgproc imgcodecs)
#   target_link_libraries(t PRIVATE OpenCV::core)

find_package(OpenCV QUIET CONFIG COMPONENTS ${OpenCVModules_FIND_COMPONENTS})

if(OpenCV_FOUND)
    set(OpenCVModules_INCLUDE_DIR "${OpenCV_INCLUDE_DIRS}")
else()
    find_path(OpenCVModules_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
endif()

foreach(_module IN LISTS OpenCVModules_FIND_COMPONENTS)
    if(TARGET OpenCV::${_module})
        set(OpenCVModules_${_module}_FOUND TRUE)
        continue()
    endif()
    if(OpenCV_FOUND AND TARGET opencv_${_module})
        add_library(OpenCV::${_module} INTERFACE IMPORTED)
        target_link_libraries(OpenCV::${_module} INTERFACE opencv_${_module})
        set(OpenCVModules_${_module}_FOUND TRUE)
        continue()
    endif()
    find_library(OpenCVModules_${_module}_LIBRARY opencv_${_module})
    if(OpenCVModules_INCLUDE_DIR AND OpenCVModules_${_module}_LIBRARY)
        add_library(OpenCV::${_module} UNKNOWN IMPORTED)
        set_target_properties(OpenCV::${_module} PROPERTIES
            IMPORTED_LOCATION ${OpenCVModules_${_module}_LIBRARY}
            INTERFACE_INCLUDE_DIRECTORIES ${OpenCVModules_INCLUDE_DIR})
        set(OpenCVModules_${_module}_FOUND TRUE)
    else()
        set(OpenCVModules_${_module}_FOUND FALSE)
    endif()
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCVModules
    REQUIRED_VARS OpenCVModules_INCLUDE_DIR
    HANDLE_COMPONENTS)
