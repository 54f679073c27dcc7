// Which saved files the download notice offers to open: by name and content type (Linux), and
// by name alone (Windows).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/openable_files.hpp"

namespace {

struct OpenCase {
  std::string name;
  std::string type;  // as GIO tells it from the name and the content
  bool by_type;      // is_openable_file
  bool by_name;      // is_openable_name
};

std::ostream& operator<<(std::ostream& out, const OpenCase& c) {
  return out << c.name << " (" << c.type << ")";
}

class OpenableFiles : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenableFiles, OnlyDocumentsPicturesTextAndArchives) {
  const auto& c = GetParam();
  EXPECT_EQ(shell::core::is_openable_file(c.name, c.type), c.by_type);
  EXPECT_EQ(shell::core::is_openable_name(c.name), c.by_name);
}

INSTANTIATE_TEST_SUITE_P(
    Allowed, OpenableFiles,
    testing::Values(
        OpenCase{"factura.pdf", "application/pdf", true, true},
        OpenCase{"FACTURA.PDF", "application/pdf", true, true},
        OpenCase{"foto.jpeg", "image/jpeg", true, true},
        OpenCase{"foto.JPG", "image/jpeg", true, true}, OpenCase{"a.png", "image/png", true, true},
        OpenCase{"notas.txt", "text/plain", true, true},
        OpenCase{"clientes.csv", "text/csv", true, true},
        OpenCase{"carta.docx",
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.document", true,
                 true},
        OpenCase{"cuentas.ods", "application/vnd.oasis.opendocument.spreadsheet", true, true},
        OpenCase{"viejo.xls", "application/vnd.ms-excel", true, true},
        OpenCase{"copia.zip", "application/zip", true, true},
        OpenCase{"copia.tar.gz", "application/x-compressed-tar", true, true},
        OpenCase{"copia.7z", "application/x-7z-compressed", true, true},
        OpenCase{"copia.rar", "application/vnd.rar", true, true}));

INSTANTIATE_TEST_SUITE_P(
    Refused, OpenableFiles,
    testing::Values(
        // disk images, packages and bundles
        OpenCase{"ubuntu.iso", "application/x-cd-image", false, false},
        OpenCase{"disco.img", "application/x-raw-disk-image", false, false},
        OpenCase{"app.dmg", "application/x-apple-diskimage", false, false},
        OpenCase{"app.flatpak", "application/vnd.flatpak", false, false},
        OpenCase{"app.flatpakref", "application/vnd.flatpak.ref", false, false},
        OpenCase{"repo.flatpakrepo", "application/vnd.flatpak.repo", false, false},
        OpenCase{"app.snap", "application/vnd.snap", false, false},
        OpenCase{"app.AppImage", "application/vnd.appimage", false, false},
        OpenCase{"app.deb", "application/vnd.debian.binary-package", false, false},
        OpenCase{"app.rpm", "application/x-rpm", false, false},
        OpenCase{"app.msi", "application/x-msi", false, false},
        OpenCase{"app.apk", "application/vnd.android.package-archive", false, false},
        OpenCase{"app.jar", "application/x-java-archive", false, false},
        // programs, scripts, launchers
        OpenCase{"factura.exe", "application/x-ms-dos-executable", false, false},
        OpenCase{"factura.desktop", "application/x-desktop", false, false},
        OpenCase{"factura.sh", "application/x-shellscript", false, false},
        OpenCase{"factura", "application/x-executable", false, false},
        // documents that can run code: macros, script in a picture, a web page
        OpenCase{"carta.docm", "application/vnd.ms-word.document.macroEnabled.12", false, false},
        OpenCase{"logo.svg", "image/svg+xml", false, false},
        OpenCase{"pagina.html", "text/html", false, false},
        // a type and a name that do not belong together: a program named as a document, a
        // document named as a program, a known type without an extension, a hidden file
        OpenCase{"factura.pdf", "application/x-executable", false, true},
        OpenCase{"factura.exe", "application/pdf", false, false},
        OpenCase{"factura", "application/pdf", false, false},
        OpenCase{".pdf", "application/pdf", false, false},
        OpenCase{"factura.pdf.exe", "application/pdf", false, false},
        OpenCase{"factura.pdf", "application/octet-stream", false, true},
        OpenCase{"factura.pdf", "", false, true},
        OpenCase{"factura.", "application/pdf", false, false}));

}  // namespace
