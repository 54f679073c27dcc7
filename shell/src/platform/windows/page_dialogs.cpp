/*
 * Shows three modal dialogs and turns each outcome into a plain result. Alert and confirm go
 * through the system task dialog; the text prompt has no such ready-made form, so its dialog
 * template is assembled in memory, run modally, and resized to its message while it opens. The
 * caller's strings and the answer travel in a Prompt on the stack, which the dialog procedure
 * reaches through the dialog's user data. A dialog that can't be created counts as cancelled.
 */
#include "page_dialogs.hpp"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace shell::platform::win32 {
namespace {

// The standard ids matter: the dialog manager turns Enter and Esc into WM_COMMAND with IDOK and
// IDCANCEL, so the prompt needs no key handling of its own.
constexpr int kAccept = IDOK;
constexpr int kCancel = IDCANCEL;

// A task dialog with the page's message as its text, which shows '&' and markup as written.
int show_task_dialog(HWND owner, const std::wstring& title, const std::wstring& message,
                     const TASKDIALOG_BUTTON* buttons, UINT count) noexcept {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  // Esc, Alt+F4 and the close box answer "Cancelar" (or end an alert).
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = title.c_str();
  config.pszContent = message.c_str();
  config.cButtons = count;
  config.pButtons = buttons;
  config.nDefaultButton = kAccept;
  int pressed = kCancel;
  // A failure is reported as a cancel, so a confirm never passes for accepted without being shown.
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return kCancel;
  return pressed;
}

// --- The prompt: a dialog made from a template in memory -------------------------------

constexpr WORD kMessageId = 100;
constexpr WORD kEntryId = 101;

// Dialog units; the message's height is fitted to its text when the dialog opens.
constexpr short kWidth = 260;
constexpr short kMargin = 7;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

// Writes a DLGTEMPLATE and its items as a run of 16-bit words, in the exact order the system reads
// them. The constructor writes the header, then each control() call appends one item.
class Template {
 public:
  // `controls` must equal the number of control() calls that follow, and `style` must include
  // DS_SETFONT, since the font words are always written.
  Template(DWORD style, short width, short height, WORD controls) {
    add_dword(style);
    add_dword(0);  // extended style
    words_.push_back(controls);
    add_short(0);
    add_short(0);
    add_short(width);
    add_short(height);
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialog class
    words_.push_back(0);  // no title: set when it opens
    words_.push_back(8);  // DS_SETFONT: point size, then the face
    add_text(L"MS Shell Dlg");
  }

  void control(DWORD style, short x, short y, short cx, short cy, WORD id, WORD class_atom,
               const wchar_t* text) {
    // Each item has to start on a DWORD boundary. The header takes 26 words, so the first item
    // needs no padding; an item with empty text takes 13, ending at 39, so the next gets one
    // filler word.
    align();
    add_dword(style | WS_CHILD | WS_VISIBLE);
    add_dword(0);
    add_short(x);
    add_short(y);
    add_short(cx);
    add_short(cy);
    words_.push_back(id);
    // Marks the next word as a predefined class atom instead of the first character of a class
    // name.
    words_.push_back(0xFFFF);
    words_.push_back(class_atom);
    add_text(text);
    words_.push_back(0);  // no creation data
  }

  // The pointer is into the vector: another control() call may move the storage, and the Template
  // must outlive its use.
  [[nodiscard]] const DLGTEMPLATE* get() const noexcept {
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
  }

 private:
  void align() {
    while (words_.size() % 2 != 0) words_.push_back(0);  // DWORD boundaries
  }
  void add_dword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void add_short(short value) { words_.push_back(static_cast<WORD>(value)); }
  void add_text(const wchar_t* text) {
    for (; *text != L'\0'; ++text) words_.push_back(static_cast<WORD>(*text));
    words_.push_back(0);
  }
  // The allocation starts on a DWORD boundary, and align() keeps each item on one.
  std::vector<WORD> words_;
};

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

// Refers to the caller's strings without copying them, which holds because the modal call returns
// before they can go away.
struct Prompt {
  const std::wstring& title;
  const std::wstring& message;
  const std::wstring& default_text;
  std::wstring answer;
};

void move_by(HWND dialog, int id, int dy) noexcept {
  HWND control = GetDlgItem(dialog, id);
  RECT rect{};
  GetWindowRect(control, &rect);
  // SetWindowPos takes a child's position in its parent's client coordinates, while GetWindowRect
  // gives screen ones.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  SetWindowPos(control, nullptr, rect.left, rect.top + dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fits the message's height to its text (up to half the screen), moves the entry and the
// buttons below it, and centres the dialog on its owner.
void lay_out(HWND dialog, const std::wstring& message) noexcept {
  HWND text = GetDlgItem(dialog, kMessageId);
  RECT shown{};
  GetWindowRect(text, &shown);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&shown), 2);
  // The width is fixed at the control's own; DT_CALCRECT then draws nothing and only extends the
  // bottom to fit the wrapped text.
  RECT needed{0, 0, shown.right - shown.left, 0};
  HDC context = GetDC(text);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = SelectObject(context, font);
  DrawTextW(context, message.c_str(), static_cast<int>(message.size()), &needed,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  SelectObject(context, previous);
  ReleaseDC(text, context);
  const int most = GetSystemMetrics(SM_CYSCREEN) / 2;
  // The inner max keeps the upper bound from falling below 1, as std::clamp requires. On a screen
  // 1080 pixels high, text needing 700 is cut to 540.
  const int height = std::clamp(static_cast<int>(needed.bottom), 1, std::max(most, 1));
  // The same difference moves the lower controls and stretches the dialog: a message going from 16
  // to 64 pixels gives 48.
  const int dy = height - (shown.bottom - shown.top);
  SetWindowPos(text, nullptr, 0, 0, shown.right - shown.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (int id : {static_cast<int>(kEntryId), kAccept, kCancel}) move_by(dialog, id, dy);

  RECT outer{};
  GetWindowRect(dialog, &outer);
  const int width = outer.right - outer.left;
  const int full = outer.bottom - outer.top + dy;
  RECT owner{};
  HWND parent = GetWindow(dialog, GW_OWNER);
  // With no owner to centre on, the work area of the primary monitor stands in for its rectangle.
  if (parent == nullptr || !GetWindowRect(parent, &owner)) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &owner, 0);
  }
  const int x = owner.left + ((owner.right - owner.left) - width) / 2;
  const int y = owner.top + ((owner.bottom - owner.top) - full) / 2;
  SetWindowPos(dialog, nullptr, x, y, width, full, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK prompt_procedure(HWND dialog, UINT message, WPARAM wparam,
                                  LPARAM lparam) noexcept {
  try {
    switch (message) {
      case WM_INITDIALOG: {
        auto* prompt = reinterpret_cast<Prompt*>(lparam);
        // Kept for the later WM_COMMAND, which doesn't carry the Prompt pointer.
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        SetWindowTextW(dialog, prompt->title.c_str());
        SetDlgItemTextW(dialog, kMessageId, prompt->message.c_str());
        SetDlgItemTextW(dialog, kEntryId, prompt->default_text.c_str());
        lay_out(dialog, prompt->message);
        // Typing replaces the suggested text, Enter keeps it.
        SendDlgItemMessageW(dialog, kEntryId, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, kEntryId));
        return FALSE;  // the focus is set
      }
      case WM_COMMAND:
        if (LOWORD(wparam) == kAccept) {
          auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrW(dialog, DWLP_USER));
          HWND entry = GetDlgItem(dialog, kEntryId);
          const int length = GetWindowTextLengthW(entry);
          // One extra character leaves room for the terminator, and the resize drops it: "hola"
          // has length 4, is read into 5 and ends as 4.
          std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
          text.resize(static_cast<std::size_t>(GetWindowTextW(entry, text.data(), length + 1)));
          prompt->answer = std::move(text);
          EndDialog(dialog, kAccept);
          return TRUE;
        }
        if (LOWORD(wparam) == kCancel) {
          EndDialog(dialog, kCancel);
          return TRUE;
        }
        break;
      default:
        break;
    }
  } catch (...) {
    EndDialog(dialog, kCancel);  // out of memory: the page gets no answer rather than a wrong one
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void show_alert(HWND owner, const std::wstring& title, const std::wstring& message) noexcept {
  const TASKDIALOG_BUTTON buttons[] = {{kAccept, L"Aceptar"}};
  show_task_dialog(owner, title, message, buttons, 1);
}

bool ask_to_confirm(HWND owner, const std::wstring& title, const std::wstring& message) noexcept {
  const TASKDIALOG_BUTTON buttons[] = {{kAccept, L"Aceptar"}, {kCancel, L"Cancelar"}};
  // Closing the box and failing to open it both give kCancel, so only a press of "Aceptar" is
  // true.
  return show_task_dialog(owner, title, message, buttons, 2) == kAccept;
}

std::optional<std::wstring> ask_for_text(HWND owner, const std::wstring& title,
                                         const std::wstring& message,
                                         const std::wstring& default_text) noexcept {
  try {
    // In dialog units these come to 246 for the inner width, 21 for the entry's top, 43 for the
    // buttons' top and 64 for the whole height. The message's 8 is just a starting height that
    // lay_out() replaces.
    constexpr short kInner = kWidth - 2 * kMargin;
    constexpr short kMessageHeight = 8;
    constexpr short kEntryTop = kMargin + kMessageHeight + 6;
    constexpr short kButtonsTop = kEntryTop + 14 + 8;
    constexpr short kHeight = kButtonsTop + kButtonHeight + kMargin;
    // The last argument counts the four control() calls below; their order is also the Tab order.
    Template dialog(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, kWidth,
                    kHeight, 4);
    dialog.control(SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kMargin, kMargin, kInner, kMessageHeight,
                   kMessageId, kStaticAtom, L"");
    dialog.control(ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kMargin, kEntryTop, kInner,
                   14, kEntryId, kEditAtom, L"");
    // Places the button at 149 to 199, leaving 4 units before "Cancelar", which runs from 203 to
    // 253, one margin short of the edge.
    dialog.control(BS_DEFPUSHBUTTON | WS_TABSTOP, kWidth - kMargin - 2 * kButtonWidth - 4,
                   kButtonsTop, kButtonWidth, kButtonHeight, kAccept, kButtonAtom, L"Aceptar");
    dialog.control(BS_PUSHBUTTON | WS_TABSTOP, kWidth - kMargin - kButtonWidth, kButtonsTop,
                   kButtonWidth, kButtonHeight, kCancel, kButtonAtom, L"Cancelar");
    Prompt prompt{title, message, default_text, {}};
    const INT_PTR answer =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner, &prompt_procedure,
                                reinterpret_cast<LPARAM>(&prompt));
    // Covers the error results of the call as well as a cancel. Accepting an empty entry still
    // returns a string, an empty one, so the caller can tell the two apart.
    if (answer != kAccept) return std::nullopt;
    return std::move(prompt.answer);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace shell::platform::win32
