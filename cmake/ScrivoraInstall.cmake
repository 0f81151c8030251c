# Where `cmake --install` puts things. Everything lands under one prefix (/opt/scrivora unless
# chosen otherwise) and nothing in the installed tree names that prefix except the desktop entry, so
# the tree can be installed anywhere:
#   <prefix>/lib/scrivora/   the program folder: Scrivlet, its two libraries and its resources
#   <prefix>/bin/scrivora    the launcher
#   <prefix>/share/...       desktop entry, icons, AppStream metainfo
# Files that belong beside the program: install(FILES ... DESTINATION ${SCRIVORA_PROGRAM_DIR}).

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/scrivora CACHE PATH "Install prefix" FORCE)
endif()

set(SCRIVORA_PROGRAM_DIR lib/scrivora)
# Names of the desktop entry, icon and metainfo; also the Wayland app id.
set(SCRIVORA_DESKTOP_ID org.scrivora.Scrivora)
# Qt gives X11 windows the application name as their class; the desktop entry names it too.
set(SCRIVORA_WM_CLASS Scrivora)
set(SCRIVORA_ICON_SIZES 16 24 32 48 64 128 256)

# The installed program folder is left read-only (scrivora_close_program_folder), which is how the
# program knows to keep its data in the user's folder. Open it again before this install writes
# into it.
install(CODE "
  set(_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SCRIVORA_PROGRAM_DIR}\")
  if(IS_DIRECTORY \"\${_dir}\")
    file(CHMOD \"\${_dir}\" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
")

# Leaves the installed program folder read-only for everyone, root included.
function(scrivora_close_program_folder)
  install(CODE "
    file(CHMOD \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SCRIVORA_PROGRAM_DIR}\" PERMISSIONS
         OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  ")
endfunction()
