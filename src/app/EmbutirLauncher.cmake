# The launcher executable, built first and carried byte for byte inside galvora_app as the Qt
# resource ":/SORNELLAUNCHER" (uAtualizacao.cpp initialises it with Q_INIT_RESOURCE). The resource
# is rebuilt whenever the launcher changes.
set(sornel_qrc ${CMAKE_CURRENT_BINARY_DIR}/sornel_launcher.qrc)
set(sornel_qrc_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_sornel_launcher.cpp)
file(GENERATE OUTPUT ${sornel_qrc} CONTENT
  "<RCC>\n  <qresource prefix=\"/\">\n    <file alias=\"SORNELLAUNCHER\">$<TARGET_FILE:SornelLauncher></file>\n  </qresource>\n</RCC>\n")
add_custom_command(OUTPUT ${sornel_qrc_cpp}
  # zlib, which every Qt reads (the Windows Qt is built without zstd).
  COMMAND Qt6::rcc --no-zstd --name sornel_launcher -o ${sornel_qrc_cpp} ${sornel_qrc}
  DEPENDS SornelLauncher $<TARGET_FILE:SornelLauncher> ${sornel_qrc}
  COMMENT "Embedding SornelLauncher"
  VERBATIM)
set_source_files_properties(${sornel_qrc_cpp} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON GENERATED ON)
target_sources(galvora_app PRIVATE ${sornel_qrc_cpp})
add_dependencies(galvora_app SornelLauncher)
