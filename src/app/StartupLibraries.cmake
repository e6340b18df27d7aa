# Fails when the app maps at start a library it opens only on first use
# (libcurl, libcrypto, Qt Multimedia) or one its first screen does not need
# (the Qt Quick Controls). Run as: cmake -DAPP=<app> -P StartupLibraries.cmake
execute_process(COMMAND ldd ${APP} OUTPUT_VARIABLE mapped RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${APP}")
endif()
foreach(library libcurl libssl libcrypto\\.so libQt6Multimedia libQt6QuickControls2)
  if(mapped MATCHES "${library}[^ ]* =>")
    message(FATAL_ERROR "${APP} maps ${library} at start-up:\n${mapped}")
  endif()
endforeach()
