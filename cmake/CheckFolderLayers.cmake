# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of a layered folder includes a sibling folder that stands
# above its own: folders are given bottom first, and a file may include its
# own folder and those below it. Run by lumvane_folder_layers at build time:
#   cmake -DROOT=<dir> -DPREFIX=<include prefix> -DORDER=<a,b,c> -DSTAMP=<file> -P CheckFolderLayers.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var ROOT PREFIX ORDER STAMP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckFolderLayers: ${var} is not set")
    endif()
endforeach()

string(REPLACE "," ";" ORDER "${ORDER}")
set(wrong "")
foreach(folder IN LISTS ORDER)
    list(FIND ORDER ${folder} rank)
    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
            if(included MATCHES "\\.\\./")
                string(APPEND wrong "\n  ${source}: \"${included}\" climbs out of its folder")
            elseif(included MATCHES "^${PREFIX}/([^/]+)/")
                set(target ${CMAKE_MATCH_1})
                list(FIND ORDER ${target} target_rank)
                if(target_rank EQUAL -1)
                    string(APPEND wrong "\n  ${source}: \"${included}\" names no folder of the layers")
                elseif(target_rank GREATER rank)
                    string(APPEND wrong "\n  ${source}: \"${included}\" (${target} stands above ${folder})")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(wrong)
    string(REPLACE ";" " < " order_text "${ORDER}")
    message(FATAL_ERROR "Include against the folder order ${order_text}:${wrong}")
endif()
file(TOUCH ${STAMP})
