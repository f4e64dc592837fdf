# SPDX-License-Identifier: GPL-3.0-or-later
# Settings every target of the project links through lumvane_common.

add_library(lumvane_common INTERFACE)
target_compile_features(lumvane_common INTERFACE cxx_std_20)
target_compile_options(lumvane_common INTERFACE -Wall -Wextra -Wpedantic)
if(LUMVANE_WERROR)
    target_compile_options(lumvane_common INTERFACE -Werror)
endif()
target_compile_definitions(lumvane_common INTERFACE
    _GLIBCXX_ASSERTIONS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    QT_NO_URL_CAST_FROM_STRING
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(LUMVANE_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz programs add its main.
    target_compile_options(lumvane_common INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(lumvane_common INTERFACE -fsanitize=address,undefined)
elseif(LUMVANE_SANITIZE)
    target_compile_options(lumvane_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(lumvane_common INTERFACE -fsanitize=address,undefined)
endif()

# Copies a resource folder next to the programs in the build tree, so they run from there.
function(lumvane_stage_resource_dir target source_dir dest_name)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${source_dir} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dest_name}
        COMMENT "Staging ${dest_name}")
endfunction()

# Gives target an include root of its own that holds only its folder, so
# "<name>/Header.h" finds the part's headers and no sibling's: a part cannot
# include a part above it, since that one's root is not on its path. The
# root is a folder in the build tree with one link, <name>, to folder.
function(lumvane_include_root target scope name folder)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()

# Checks at build time that the sub-folders of folder form layers: order
# lists them bottom first, and a file may include only its own folder and
# those below it ("<prefix>/<folder>/Header.h"). A wrong-way include fails
# the build of target, naming the file and the include.
function(lumvane_folder_layers target prefix folder)
    set(order ${ARGN})
    set(sources "")
    foreach(sub IN LISTS order)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/${sub}/*.h ${folder}/${sub}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_folder_layers.stamp)
    string(REPLACE ";" "," order_arg "${order}")
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DROOT=${folder} -DPREFIX=${prefix} -DORDER=${order_arg} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckFolderLayers.cmake
        DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckFolderLayers.cmake
        COMMENT "Checking the folder order of ${prefix}"
        VERBATIM)
    add_custom_target(${target}_folder_layers DEPENDS ${stamp})
    add_dependencies(${target} ${target}_folder_layers)
endfunction()
