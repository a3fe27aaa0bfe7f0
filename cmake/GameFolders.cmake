# Finds the game folders (a folder under src/ with a GameEntry.cpp) and writes the list the
# registry of games reads: FoundGames() returns each folder's `<folder>::Entry()`, in the folders'
# name order. Sets CR_GAME_FOLDERS and CR_GAME_FOLDER_SOURCES (every .cpp of those folders and the
# written list). CONFIGURE_DEPENDS runs this again when a game folder appears or goes.
file(GLOB CR_GAME_ENTRY_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*/GameEntry.cpp")
list(SORT CR_GAME_ENTRY_FILES)
set(CR_GAME_FOLDERS "")
set(CR_GAME_FOLDER_SOURCES "")
set(declarations "")
set(entries "")
foreach(entry ${CR_GAME_ENTRY_FILES})
  get_filename_component(dir "${entry}" DIRECTORY)
  get_filename_component(folder "${dir}" NAME)
  if(NOT folder MATCHES "^[a-z][a-z0-9_]*$")
    message(FATAL_ERROR "The game folder src/${folder} needs a name of lower-case letters, digits and _ (it is the namespace of its Entry()).")
  endif()
  list(APPEND CR_GAME_FOLDERS "${folder}")
  file(GLOB folder_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(APPEND CR_GAME_FOLDER_SOURCES ${folder_sources})
  string(APPEND declarations "namespace ${folder} {\nGameEntry Entry();\n}\n")
  string(APPEND entries "        ${folder}::Entry(),\n")
endforeach()
if(NOT CR_GAME_FOLDERS)
  message(FATAL_ERROR "No game folder was found (a folder under src/ with a GameEntry.cpp).")
endif()
set(CR_GAME_LIST "${CMAKE_BINARY_DIR}/game-list/FoundGames.cpp")
set(content "// Written by cmake/GameFolders.cmake from the game folders it found; do not edit.\n#include \"state/GameRegistry.h\"\n\n${declarations}\nstd::vector<GameEntry> FoundGames() {\n    return {\n${entries}    };\n}\n")
# Written only when it changes (file(CONFIGURE) compares first), so a configure run rebuilds
# nothing that has not changed.
file(CONFIGURE OUTPUT "${CR_GAME_LIST}" CONTENT "${content}" @ONLY)
list(APPEND CR_GAME_FOLDER_SOURCES "${CR_GAME_LIST}")
message(STATUS "Game folders: ${CR_GAME_FOLDERS}")
