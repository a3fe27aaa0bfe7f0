#pragma once
// Notes every sync SQLite makes of a file, the moment it asks for the file's data to be on disk
// (a commit syncs its journal and then the database). The browser build keeps its stores in
// memory and writes them to the browser's storage: it does so after each frame in which a store
// was synced, so what a commit made durable on the desktop is durable in the page too.

#include <cstdint>
#include <set>
#include <string>

namespace plat {

// Puts the watch in front of SQLite's default file system, once; every connection opened after
// it goes through it. False (with error) when SQLite refuses it.
bool installStoreSyncWatch(std::string& error);

// How many syncs were noted since the start; it only grows.
uint64_t storeSyncCount();

// The files synced since the last call (full paths), which it forgets.
std::set<std::string> takeSyncedFiles();

}  // namespace plat
