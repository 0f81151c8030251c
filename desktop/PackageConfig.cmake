# Read by CPack before it installs the tree into the package: the package's desktop files are
# linked from /usr, where menus, icon themes and software centres look.
set(ENV{SCRIVORA_LINK_PREFIX} /usr)
