# Install step: the desktop file with the Exec line of the prefix being installed. Under /usr
# the program is on every PATH and is named plainly; elsewhere (~/.local) by its full path,
# quoted by the rules of the Exec key: in double quotes, with \ " ` $ escaped by a backslash,
# each such backslash doubled again for the key's string form, and % written as %%.
set(program "${CMAKE_INSTALL_PREFIX}/bin/orvenda")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(exec "orvenda")
else()
    set(exec "${program}")
    string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\\\"" exec "${exec}")
    string(REPLACE "`" "\\\\`" exec "${exec}")
    string(REPLACE "$" "\\\\$" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
file(READ "${ORVENDA_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@EXEC@" "${exec}" entry "${entry}")
file(WRITE "${ORVENDA_DESKTOP_STAGING}/orvenda.desktop" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${ORVENDA_DESKTOP_STAGING}/orvenda.desktop")
