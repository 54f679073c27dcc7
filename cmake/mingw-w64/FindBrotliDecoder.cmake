# Brotli's decoder in the Windows cross build, compiled from Debian's source of the library,
# which scripts/fetch-brotli-source.sh puts into VORNAK_BROTLI_SOURCE_DIR on first use.
# Defines the static library Brotli::decoder.
set(VORNAK_BROTLI_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/third_party/brotli"
    CACHE PATH "Brotli's source tree for the cross build")
set(brotli_header "${VORNAK_BROTLI_SOURCE_DIR}/c/include/brotli/decode.h")
if(NOT EXISTS "${brotli_header}")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-brotli-source.sh"
                          "${VORNAK_BROTLI_SOURCE_DIR}"
                  RESULT_VARIABLE fetch_result)
endif()
if(EXISTS "${brotli_header}")
  set(BROTLI_DECODER_INCLUDE_DIR "${VORNAK_BROTLI_SOURCE_DIR}/c/include")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(BrotliDecoder REQUIRED_VARS BROTLI_DECODER_INCLUDE_DIR)
if(BrotliDecoder_FOUND AND NOT TARGET Brotli::decoder)
  file(GLOB brotli_sources "${VORNAK_BROTLI_SOURCE_DIR}/c/common/*.c"
                           "${VORNAK_BROTLI_SOURCE_DIR}/c/dec/*.c")
  add_library(brotli_decoder STATIC ${brotli_sources})
  target_include_directories(brotli_decoder SYSTEM PUBLIC "${BROTLI_DECODER_INCLUDE_DIR}")
  add_library(Brotli::decoder ALIAS brotli_decoder)
endif()
