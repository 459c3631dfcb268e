/*
 * Prepares a product folder with three generated language modules and drives the real setup wizard
 * on a thread of its own. A WizardSession fills the version and names into the setup state, then
 * writes the modules and loads them. Start runs the wizard and waits for its form, whose thread id
 * Focus needs. Item finds controls by dialog id, and Click, Checked, Type and Key send or post
 * window messages to them. If the wizard has not ended, the destructor cancels open boxes and
 * closes the form before joining the thread.
 */
#include "tests/win/WizardFixture.h"

#include <commctrl.h>

#include "lang/Language.h"
#include "ui/win32/SylvSetupForm.h"

namespace sylv::wintest {

namespace {

// Joins the lines with CRLF and adds nothing after the last: {"a","b"} gives "a\r\nb", and an
// empty list gives "".
std::string Lines(std::initializer_list<const char*> lines) {
  std::string value;
  for (const char* line : lines) {
    if (!value.empty()) value += "\r\n";
    value += line;
  }
  return value;
}

// A title line, a blank line, then for each pair "[key]", its value and a blank line: ("T",
// {{"A","x"}}) gives "T\r\n\r\n[A]\r\nx\r\n\r\n". The order is the iteration order of ModuleTexts.
std::string ModuleText(const char* title, const ModuleTexts& texts) {
  std::string file = std::string(title) + "\r\n\r\n";
  for (const auto& [key, value] : texts) file += "[" + key + "]\r\n" + value + "\r\n\r\n";
  return file;
}

}  // namespace

const ModuleTexts& EnglishTexts() {
  // Built once on the first call and shared by reference afterwards. Among the three sets, only
  // this one has InstallDone.
  static const ModuleTexts texts{
      {"LangVer", "2700"},
      {"LangCode", "1033"},
      {"ProgName", "Sylv"},
      {"ProgDescr0", "Sounds of nature on your computer"},
      {"PreLicence", Lines({"Preparation for %1 setup", "Sylv End-User Licence Agreement:"})},
      {"LicenceText",
       Lines({"By installing the program you accept the terms of this agreement.",
              "If you do not accept them, press Cancel and do not install the program.",
              "1. Sylv is freeware: it may be used and distributed freely.",
              "2. Nobody may modify the program so that it cannot be used freely.",
              "3. The path of the program's folder must contain the word \"Sylv\".",
              "4. The program comes without any warranty: you use it at your own risk."})},
      {"PostLicence", "I accept the terms of the licence agreement"},
      {"InstallOptions", "Installation Options"},
      {"SylvFolder", "Setup destination folder:"},
      {"PathDemand", "The program's folder path string should contain \"Sylv\" word!"},
      {"BadFolder", "Can't create folder with such a name!"},
      {"DesktopShortcut", "create a shortcut to the program on my Desktop"},
      {"RunAfterInstall", "run the program after installation"},
      {"Cancel", "Cancel"},
      {"Next", "Next"},
      {"InstallDone", "The %1 is now installed."},
  };
  return texts;
}

const ModuleTexts& GermanTexts() {
  static const ModuleTexts texts{
      {"LangVer", "2700"},
      {"LangCode", "1031"},
      {"ProgName", "Sylv"},
      {"ProgDescr0", "Naturkl\xe4nge auf Ihrem Computer"},
      {"PreLicence", Lines({"Vorbereitung der Installation von %1", "Sylv-Endbenutzer-Lizenzvertrag:"})},
      {"LicenceText",
       Lines({"Mit der Installation des Programms stimmen Sie den Bedingungen dieses Vertrags zu.",
              "Wenn Sie nicht zustimmen, klicken Sie auf \"Abbrechen\" und installieren Sie das Programm nicht.",
              "1. Sylv ist Freeware: Es darf frei benutzt und weitergegeben werden.",
              "2. Niemand darf das Programm so ver\xe4ndern, dass seine freie Nutzung verhindert wird.",
              "3. Der Pfad des Programmordners muss das Wort \"Sylv\" enthalten.",
              "4. Das Programm wird ohne Gew\xe4hrleistung geliefert: Die Nutzung erfolgt auf eigene Gefahr."})},
      {"PostLicence", "Ich akzeptiere die Bedingungen des Lizenzvertrags"},
      {"InstallOptions", "Installationsoptionen"},
      {"SylvFolder", "Zielordner der Installation:"},
      {"PathDemand", "Der Pfad zum Programmordner muss das Wort \"Sylv\" enthalten!"},
      {"BadFolder", "Ein Ordner mit diesem Namen kann nicht erstellt werden!"},
      {"DesktopShortcut", "eine Verkn\xfcpfung zum Programm auf dem Desktop erstellen"},
      {"RunAfterInstall", "das Programm nach der Installation starten"},
      {"Cancel", "Abbrechen"},
      {"Next", "Weiter"},
  };
  return texts;
}

const ModuleTexts& RussianTexts() {
  static const ModuleTexts texts{
      {"LangVer", "2700"},
      {"LangCode", "1049"},
      {"ProgName", "Сильв"},
      {"ProgDescr0", "Звуки природы на Вашем компьютере"},
      {"PreLicence",
       Lines({"Подготовка к установке программы %1",
              "Лицензионное соглашение с конечным пользователем на использование программного "
              "обеспечения \"Сильв\":"})},
      {"LicenceText",
       Lines({"Устанавливая программу, Вы принимаете условия этого соглашения.",
              "Если Вы их не принимаете, нажмите \"Отмена\" и не устанавливайте программу.",
              "1. Сильв - бесплатная программа: её можно свободно использовать и распространять.",
              "2. Никто не вправе изменять программу так, чтобы её нельзя было свободно использовать.",
              "3. Путь к папке программы должен содержать слово \"Sylv\".",
              "4. Программа предоставляется без каких-либо гарантий: Вы используете её на свой страх и риск."})},
      {"PostLicence", "Я принимаю условия лицензионного соглашения"},
      {"InstallOptions", "Настройки установки"},
      {"SylvFolder", "Папка, в которую будет установлена программа:"},
      {"PathDemand",
       "Строка пути к папке с установленной программой обязательно должна содержать в себе слово \"Sylv\"!"},
      {"BadFolder", "Папку с таким именем создать невозможно!"},
      {"DesktopShortcut", "поместить ярлык для запуска программы на \"Рабочий стол\""},
      {"RunAfterInstall", "запустить программу по окончании её установки"},
      {"Cancel", "Отмена"},
      {"Next", "Далее"},
  };
  return texts;
}

void WriteLanguageModules(const std::string& folder) {
  // The folder must end in a backslash, since "language\" is appended directly. A failure of
  // CreateDirectoryA, such as the folder already existing, is ignored.
  const std::string language = folder + "language\\";
  ::CreateDirectoryA(language.c_str(), nullptr);
  win::Win32Files files;
  const std::pair<const char*, std::string> modules[] = {
      {"english.lng", ModuleText("Sylv language module: English", EnglishTexts())},
      {"german.lng", ModuleText("Sylv language module: German", GermanTexts())},
      {"russian.lng", ModuleText("Sylv language module: Russian", RussianTexts())},
  };
  for (const auto& [name, text] : modules) files.WriteFile(language + name, text.data(), text.size());
}

WizardSession::WizardSession(const std::string& destFolder) {
  // Common controls are registered once per process, in a static's initialiser, before any wizard
  // window is made.
  static const bool controls = [] {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    return ::InitCommonControlsEx(&init) != FALSE;
  }();
  (void)controls;
  SetupState& st = setup.st;
  st.ProgVersion = "2.6.9a.119";
  st.ProductName = "Sylv";
  st.ProgNameEn = "Sylv";
  st.LocalProgName = "Сильв";
  st.DestFolder = destFolder;
  // The destination and its modules must exist before LoadLanguageModules reads them.
  real.files.ForceDirectories(destFolder);
  WriteLanguageModules(destFolder);
  LoadLanguageModules(setup);
}

WizardSession::~WizardSession() {
  if (thread_.joinable()) {
    // If the wizard has not ended within 100 ms, this process's dialogs get IDCANCEL and the form
    // gets WM_CLOSE, so the join does not hang on a wizard that is waiting for input.
    if (!WaitClosed(100)) {
      for (HWND w : TopWindows("#32770", ::GetCurrentProcessId())) ::PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
      if (form_) ::PostMessageA(form_, WM_CLOSE, 0, 0);
    }
    thread_.join();
  }
}

bool WizardSession::Start() {
  // The wizard runs on its own thread because Run keeps it until the wizard ends; finished_ is set
  // only after Run returns.
  thread_ = std::thread([this] {
    win::SetupWizard wizard;
    wizard.Run(setup);
    finished_ = true;
  });
  // Waits up to 10 s for the form. Its thread id is kept for Focus, and false means no form
  // appeared.
  form_ = WaitForTopWindow(win::kSetupFormClass, ::GetCurrentProcessId(), 10000);
  if (form_) threadId_ = ::GetWindowThreadProcessId(form_, nullptr);
  return form_ != nullptr;
}

bool WizardSession::WaitClosed(DWORD milliseconds) {
  return WaitFor([this] { return finished_.load(); }, milliseconds);
}

HWND WizardSession::Item(const std::string& name) const {
  // "PathEditLabel" has an id of its own, and every other name goes through ComponentId. Null
  // comes back when no descendant has that id.
  const int id = name == "PathEditLabel" ? win::kPathEditLabelId : win::ComponentId(name);
  for (HWND child : Children(form_))
    if (::GetDlgCtrlID(child) == id) return child;
  return nullptr;
}

HWND WizardSession::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  ::GetGUIThreadInfo(threadId_, &info);
  return info.hwndFocus;
}

// BM_CLICK is sent, so the call returns only after the wizard thread has handled the click.
void WizardSession::Click(const std::string& name) const { ::SendMessageA(Item(name), BM_CLICK, 0, 0); }

bool WizardSession::Checked(const std::string& name) const {
  return ::SendMessageA(Item(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool WizardSession::Type(const std::string& name, const std::string& text) const {
  HWND edit = Item(name);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  ::PostMessageA(edit, WM_CHAR, VK_BACK, 1);
  // The cast keeps bytes above 127 from becoming negative character codes.
  for (char c : text) ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  return WaitFor([&] { return WindowText(edit) == text; }, 5000);
}

void WizardSession::Key(UINT vk) const {
  HWND target = Focus();
  if (!target) target = form_;
  // The scan code goes in bits 16 and up, next to a repeat count of 1. The key-up message also
  // sets bit 30 (key was down) and bit 31 (being released). With no focused control, the form
  // receives the keys.
  const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
  ::PostMessageA(target, WM_KEYDOWN, vk, 1 | scan);
  ::PostMessageA(target, WM_KEYUP, vk, 1 | scan | (1u << 30) | (1u << 31));
}

}  // namespace sylv::wintest
