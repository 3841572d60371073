# The rangepki script from its template: @RANGEPKI_USAGE@ and @RANGEPKI_HELP@ become the usage
# texts of its manual page.
#   cmake -DPAGE=<rangepki.1> -DTEMPLATE=<rangepki.in> -DOUTPUT=<script> -P makescript.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/VkrsimUsage.cmake)
vkrsim_usage_texts(${PAGE} RANGEPKI_USAGE RANGEPKI_HELP readme)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
