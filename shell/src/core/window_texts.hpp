// The texts the window shows of its own (never the page's), in one place for both backends and
// for the tests, which read this file (tests/e2e/harness/texts.py). A button's access key
// follows '_' (GTK's marker; the Windows backend writes it as '&'). One text a line.
#pragma once

#include <string_view>

namespace shell::core::texts {

// Closing the window while the page has unsaved changes.
inline constexpr std::string_view kLeaveTitle = "¿Salir del sitio?";
inline constexpr std::string_view kLeaveDetail = "Es posible que no se guarden los cambios.";
inline constexpr std::string_view kLeaveButton = "_Salir";
inline constexpr std::string_view kStayButton = "_Cancelar";

// Closing the window while a download runs.
inline constexpr std::string_view kDownloadTitle = "Descarga en curso";
inline constexpr std::string_view kDownloadQuestion =
    "Hay una descarga en curso. ¿Cerrar y cancelarla?";
inline constexpr std::string_view kCloseButton = "_Cerrar";
inline constexpr std::string_view kKeepDownloadingButton = "_Seguir descargando";

// A page that stopped responding.
inline constexpr std::string_view kHungTitle = "La página no responde";
inline constexpr std::string_view kHungDetail =
    "Puedes esperar a que vuelva a responder o recargarla.";
inline constexpr std::string_view kWaitButton = "_Esperar";
inline constexpr std::string_view kReloadButton = "_Recargar";

// A link's context menu.
inline constexpr std::string_view kOpenInBrowser = "Abrir enlace en el navegador";
inline constexpr std::string_view kCopyAddress = "Copiar dirección del enlace";

}  // namespace shell::core::texts
