# Run by `cmake --install`: writes the desktop entry with the installed
# program's absolute path, so that a file manager or xdg-open finds it even
# when the prefix's bin folder is not on PATH.
file(READ "${KS_DESKTOP_SOURCE}" entry)
set(program "${CMAKE_INSTALL_PREFIX}/${KS_INSTALL_BINDIR}/ksanswer")
# Quoted only when it must be: simple launchers take the first word as it is.
if(program MATCHES "[ \t\"'\\\\$`]")
  string(REPLACE "\\" "\\\\" program "${program}")
  string(REPLACE "\"" "\\\"" program "${program}")
  string(REPLACE "$" "\\$" program "${program}")
  string(REPLACE "`" "\\`" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "Exec=ksanswer " "Exec=${program} " entry "${entry}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${KS_INSTALL_DATADIR}/applications/ksanswer.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
