/*
 * Builds the error page as one string of HTML, with its style and script inline so that it needs
 * nothing from the network. The problem picks the title, heading and explanation; the address
 * gives the host name and the small print. Text that comes from the caller goes through
 * escape_html before it joins the markup.
 */
#include "core/offline_page.hpp"

#include "url/url.hpp"

namespace shell::core {

namespace {

// Returns views of string literals, which outlive any caller. The texts go into the page
// unescaped, so they must hold no markup characters.
std::string_view explanation(LoadProblem problem) noexcept {
  switch (problem) {
    case LoadProblem::NoNetwork:
      return "Este equipo no tiene conexión a la red. Comprueba el wifi o el cable; la página se "
             "volverá a cargar sola cuando vuelva la conexión.";
    case LoadProblem::HostNotFound:
      return "No se encuentra la dirección del servidor. Puede que no haya conexión a Internet o "
             "que el servicio de nombres no responda.";
    case LoadProblem::Unreachable:
      return "El servidor no responde. Puede que no haya conexión a Internet o que el servicio "
             "no esté disponible en este momento.";
    case LoadProblem::InsecureConnection:
      return "La conexión no es segura: no se puede comprobar la identidad del servidor. Puede "
             "que la red en la que estás intercepte las conexiones.";
    case LoadProblem::PageCrashed:
      return "La página ha dejado de funcionar dos veces seguidas.";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so a compiler can
  // warn when a new problem lacks its text.
  return "";
}

}  // namespace

// True for the three problems of reaching the server; a failed TLS check or a repeated crash is
// left to the user's button.
bool may_pass_by_itself(LoadProblem problem) noexcept {
  switch (problem) {
    case LoadProblem::NoNetwork:
    case LoadProblem::HostNotFound:
    case LoadProblem::Unreachable:
      return true;
    case LoadProblem::InsecureConnection:
    case LoadProblem::PageCrashed:
      return false;
  }
  return false;
}

// Goes over the input once, so the & of a reference just written is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c".
std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string offline_page_html(LoadProblem problem, std::string_view address,
                              std::string_view detail, RetryBy retry) {
  // The whole address stands in for the host when it does not parse or has no host name.
  std::string host(address);
  if (auto parsed = url::parse(address); parsed && !parsed->hostname().empty()) {
    host = parsed->hostname();
  }
  const std::string name = escape_html(host);
  const bool crashed = problem == LoadProblem::PageCrashed;
  // The policy blocks every load and allows just the inline style and script that this page
  // carries. The charset must match the UTF-8 literals, or the accents would come out wrong.
  std::string page =
      "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">"
      "<title>" +
      std::string(crashed ? "La página se ha cerrado" : "Sin conexión") +
      "</title><style>"
      "html,body{margin:0;height:100%;background:#f4f6f9;color:#1d2533;"
      "font:16px/1.5 system-ui,sans-serif}"
      "main{position:absolute;left:50%;top:40%;transform:translate(-50%,-50%);width:34em;"
      "max-width:90%;text-align:center}"
      "h1{font-size:1.5em;margin:0 0 .6em}p{margin:.4em 0}"
      ".address,.detail{color:#5b6575;font-size:.85em;overflow-wrap:anywhere}"
      "button{margin-top:1.2em;font:inherit;font-weight:600;padding:.6em 2.4em;border:0;"
      "border-radius:6px;background:#1f5fbf;color:#fff;cursor:pointer}"
      "</style></head><body><main>";
  // The crash heading names no host, since reaching the server was not the problem.
  page += crashed ? std::string("<h1>La página se ha cerrado inesperadamente</h1>")
                  : "<h1>No se puede conectar con " + name + "</h1>";
  page += "<p>" + std::string(explanation(problem)) + "</p>";
  if (!address.empty()) page += "<p class=\"address\">" + escape_html(address) + "</p>";
  if (!detail.empty()) page += "<p class=\"detail\">" + escape_html(detail) + "</p>";
  // Either way the address that failed is loaded again, under the window's navigation policy
  // like any other load. The address reaches the script only as the button's attribute
  // value, escaped like all the text.
  if (retry == RetryBy::Reload) {
    page += "<button id=\"retry\" autofocus onclick=\"location.reload()\">";
  } else {
    // The HTML parser decodes the attribute, so dataset.address gives the script the original
    // address. Put inside the onclick text instead, it would also need escaping as a JavaScript
    // string.
    page += "<button id=\"retry\" autofocus data-address=\"" + escape_html(address) +
            "\" onclick=\"location.assign(this.dataset.address)\">";
  }
  // Closes the button that either branch opened.
  page += "Reintentar</button></main></body></html>";
  return page;
}

}  // namespace shell::core
