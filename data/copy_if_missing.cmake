# cmake -DSOURCE=... -DTARGET=... -P copy_if_missing.cmake: copies SOURCE to TARGET unless
# TARGET already exists.
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
