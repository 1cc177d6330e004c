# Writes the service worker with the build's stamp (a hash of the code and the packed content)
# in its cache name.
file(SHA256 ${WASM} code)
string(REGEX REPLACE "\\.wasm$" ".data" data_file ${WASM})
file(SHA256 ${data_file} data)
string(SHA256 hash "${code}${data}")
string(SUBSTRING ${hash} 0 16 BUILD_STAMP)
configure_file(${IN} ${OUT} @ONLY)
