# cmake -DPCF=font.pcf.gz -DBDF=font.bdf -DGZIP=... -DPCF2BDF=... -P pcf_to_bdf.cmake
# Unpacks a gzipped PCF font and converts it to BDF text, failing loudly at either step.
get_filename_component(bdf_dir ${BDF} DIRECTORY)
file(MAKE_DIRECTORY ${bdf_dir})
set(unpacked ${BDF}.pcf)
execute_process(COMMAND ${GZIP} -dc ${PCF} OUTPUT_FILE ${unpacked} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Cannot unpack the text font ${PCF} (gzip: ${status})")
endif()
execute_process(COMMAND ${PCF2BDF} -o ${BDF} ${unpacked} RESULT_VARIABLE status)
file(REMOVE ${unpacked})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Cannot convert the text font ${PCF} to BDF (pcf2bdf: ${status})")
endif()
