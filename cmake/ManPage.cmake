# Writes a manual page with help2man from a built program's --help and
# --version, so the page says what the program says. With WITH_SUBCOMMANDS,
# each subcommand that --help lists adds its own --help to a COMMANDS section.
#   cmake -DHELP2MAN=... -DPROGRAM=... -DNAME="one line" -DINCLUDE=page.h2m
#         [-DWITH_SUBCOMMANDS=ON] -DOUTPUT=page.1 -P ManPage.cmake
set(includes "--include=${INCLUDE}")
if(WITH_SUBCOMMANDS)
  set(generated "${OUTPUT}.h2m")
  list(APPEND includes "--include=${generated}")
  execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
  # "Subcommands:" and below it one "  name   description" line each.
  string(REGEX MATCH "\nSubcommands:\n(  [a-z][^\n]*\n)+" listed "${help}")
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" names "${listed}")
  set(SUBCOMMANDS "")
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    list(APPEND SUBCOMMANDS "${name}")
  endforeach()
  if(NOT SUBCOMMANDS)
    message(FATAL_ERROR "${PROGRAM} --help lists no subcommands")
  endif()
  file(WRITE "${generated}" "[COMMANDS]\n")
  foreach(subcommand IN LISTS SUBCOMMANDS)
    execute_process(COMMAND "${PROGRAM}" ${subcommand} --help
                    OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${subcommand} --help failed: ${status}")
    endif()
    # The common options and exit statuses each command's help ends with are
    # in the page once already.
    string(FIND "${help}" "\nCommon options (" common)
    if(common GREATER -1)
      string(SUBSTRING "${help}" 0 ${common} help)
      string(APPEND help "\n")
    endif()
    # Roff: a backslash is written \e, a line must not begin with a dot.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    file(APPEND "${generated}" ".SS ${subcommand}\n.nf\n${help}.fi\n")
  endforeach()
endif()

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${NAME}" ${includes}
          "--output=${OUTPUT}" "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}: ${status}")
endif()
