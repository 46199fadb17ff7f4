# Writes the module definition of DLL from the import names of IMPORT_LIB (run with cmake -P).
execute_process(COMMAND ${NM} ${IMPORT_LIB} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL " I __imp_[^\n]+" imports "${symbols}")
list(TRANSFORM imports REPLACE " I __imp_" "")
list(REMOVE_DUPLICATES imports)
list(SORT imports)
list(JOIN imports "\n" names)
file(WRITE ${DEF} "LIBRARY ${DLL}\nEXPORTS\n${names}\n")
