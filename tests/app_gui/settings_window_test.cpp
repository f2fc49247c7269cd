// The settings window over the main window's settings: its pages and how the menu opens
// them, changes taking effect at once and surviving a restart, the language page, the
// storage page's commands and the hooks of the system-integration page.
#include "app/gui/settings_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/main_settings.h"
#include "charmap/widgets/codepage_chooser.h"
#include "codepages/catalogue.h"
#include "common/test_util.h"
#include "controls/accessible.h"
#include "controls/alignment_vertical_combo_box.h"
#include "controls/buttons.h"
#include "controls/dialogs.h"
#include "controls/edit_with_label.h"
#include "controls/event_waits.h"
#include "controls/raw_flow_panel.h"
#include "controls/raw_panel.h"
#include "controls/virtual_list_view.h"
#include "filelist/file_list.h"
#include "filelist/widgets/filter_dialog.h"
#include "form_steps.h"
#include "i18n/languages.h"
#include "textproc/regex.h"
#include "window_fixture.h"

namespace orv {
namespace settings_window_test {

namespace fs = std::filesystem;

class SettingsWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window = NewWindow();
  }
  void TearDown() override {
    RunTimeFormHook = nullptr;
    WindowTest::TearDown();
  }
  TSOWindow* Open(std::int32_t page) {
    window->SettingsWindow().ShowSettingsDialog(page);
    return window->SettingsWindow().Window();
  }
  template <class T = QWidget>
  T* Find(const char* name) const {
    TSOWindow* w = window->SettingsWindow().Window();
    return w == nullptr ? nullptr : w->findChild<T*>(QString::fromLatin1(name));
  }
  std::string TabText(int index) const {
    return window->SettingsWindow().Window()->Pages()->tabText(index).toStdString();
  }
  // The next run-time form: its first line edit or combo box gets the text, then the button
  // captioned button is pressed.
  void Answer(const std::string& text, const std::string& button) {
    RunTimeFormHook = [this, text, button](QDialog& form) {
      ++forms;
      QTimer::singleShot(0, &form, [&form, text, button] {
        if (auto* edit = form.findChild<QLineEdit*>()) edit->setText(QString::fromStdString(text));
        if (auto* combo = form.findChild<QComboBox*>()) combo->setCurrentText(QString::fromStdString(text));
        for (QPushButton* b : form.findChildren<QPushButton*>())
          if (b->text().toStdString() == button) b->click();
      });
    };
  }
  static void Click(QWidget* button) {
    ASSERT_NE(button, nullptr);
    static_cast<QAbstractButton*>(button)->click();
  }
  static bool Checked(QWidget* button) { return static_cast<QAbstractButton*>(button)->isChecked(); }

  int forms = 0;
  std::vector<std::string> titles;
};

TEST_F(SettingsWindowTest, MenuOpensOneWindowAtThePageAskedFor) {
  window->Start({});
  window->Action("m_settings_languagepage")->trigger();
  TSOWindow* w = window->SettingsWindow().Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->CurrentPage(), kSoPageLanguage);
  EXPECT_EQ(w->windowTitle().toStdString(), Lang(12));
  // The custom tab first, then the built-in pages in their order.
  ASSERT_EQ(w->Pages()->count(), 4);
  EXPECT_EQ(TabText(0), Lang(15));
  EXPECT_EQ(TabText(1), Lang(930));
  EXPECT_EQ(TabText(2), Lang(13));
  EXPECT_EQ(TabText(3), Lang(253));

  struct Case {
    const char* item;
    std::int32_t page;
  } cases[] = {
      {"m_settings_tab0", 0},
      {"m_settings_save", kSoPageSaveSettings},
      {"m_settings_filefolderassociations", kSoPageSystemIntegration},
      {"m_settings_systemintegeration", kSoPageSystemIntegration},
  };
  for (const Case& c : cases) {
    window->Action(c.item)->trigger();
    EXPECT_EQ(window->SettingsWindow().Window(), w) << c.item << ": no second window";
    EXPECT_EQ(w->CurrentPage(), c.page) << c.item;
  }
  EXPECT_EQ(window->Action("m_settings_tab0")->text().toStdString(), Lang(15));
  EXPECT_EQ(window->Action("m_settings_save")->text().toStdString(), Lang(990) + "...");
  // A page that does not exist here (regular expressions) keeps the current one.
  window->SettingsWindow().ShowSettingsDialog(kSoPageRegularExpressions);
  EXPECT_EQ(w->CurrentPage(), kSoPageSystemIntegration);

  // Escape closes and frees the window; the next opening builds it at the page asked then.
  QTest::keyClick(w, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->SettingsWindow().Window(), nullptr);
  EXPECT_EQ(window->Settings().DialogView, nullptr);
  EXPECT_EQ(Open(kSoPageSaveSettings)->CurrentPage(), kSoPageSaveSettings);
}

// The text-file and regular-expression pages, off in this program, built and working with
// their switches on: captions in English, German and Arabic, changes applied at once,
// values shown after a load.
TEST_F(SettingsWindowTest, TextFileAndRegExPagesBehindTheirSwitches) {
  const TRegexDefaultsW wideBefore = TRegexEngineW::Defaults();
  const TRegexDefaultsA bytesBefore = TRegexEngineA::Defaults();
  TSettingsObj& settings = window->Settings();
  settings.TabCodePage = true;
  settings.TabRegularExpressions = true;
  window->Start({});
  std::vector<std::pair<std::int32_t, bool>> codePages;
  settings.OnCodePageChange = [&](std::int32_t id, bool bom) { codePages.emplace_back(id, bom); };
  int applied = 0;
  settings.OnRegExSettingsChange = [&] { ++applied; };
  TSOWindow* w = Open(kSoPageCodePage);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Pages()->count(), 6);
  EXPECT_EQ(TabText(1), Lang(740));
  EXPECT_EQ(TabText(2), Lang(152));
  EXPECT_EQ(TabText(3), Lang(930));
  EXPECT_EQ(w->CurrentPage(), kSoPageCodePage);
  // One radio button per listed code page, captioned in the interface language.
  EXPECT_EQ(Find("rb_codepage_65002"), nullptr);
  EXPECT_EQ(Find("rb_codepage_64999"), nullptr);
  auto* utf8 = Find<TRadioButtonML>("rb_codepage_65001");
  auto* cp1252 = Find<TRadioButtonML>("rb_codepage_1252");
  ASSERT_NE(utf8, nullptr);
  ASSERT_NE(cp1252, nullptr);
  EXPECT_TRUE(utf8->Checked());
  EXPECT_EQ(cp1252->Caption(), GetCodePageCaption(1252, true, false));
  cp1252->click();
  Click(Find("so_entry_16"));
  EXPECT_EQ(settings.CodePage, 1252);
  EXPECT_TRUE(settings.CodePageWriteBOM);
  EXPECT_EQ(codePages, (std::vector<std::pair<std::int32_t, bool>>{{1252, false}, {1252, true}}));

  // Modifier boxes: i, d, m, s, g, x; ticking rebuilds the letters in that order.
  Open(kSoPageRegularExpressions);
  EXPECT_EQ(w->CurrentPage(), kSoPageRegularExpressions);
  EXPECT_EQ(static_cast<TCheckBoxML*>(Find("so_entry_0"))->Caption(), Lang(153) + " i: Case Insensitive");
  EXPECT_TRUE(Checked(Find("so_entry_3")));  // s
  EXPECT_TRUE(Checked(Find("so_entry_4")));  // g
  EXPECT_FALSE(Checked(Find("so_entry_0")));
  Click(Find("so_entry_0"));
  Click(Find("so_entry_4"));
  EXPECT_EQ(settings.RegExModifiers, "is");
  EXPECT_TRUE(TRegexEngineW::Defaults().DefaultModifierI);
  EXPECT_FALSE(TRegexEngineW::Defaults().DefaultModifierG);
  auto* words = Find<TEditWithLabel>("so_entry_7");
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->Caption(), "Word \\w:");
  EXPECT_EQ(words->Value(), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
  words->Edit()->setFocus();
  words->Edit()->selectAll();
  QTest::keyClicks(words->Edit(), "xyz");
  EXPECT_EQ(settings.RegExWordChars, "xyz");
  EXPECT_EQ(TRegexEngineW::Defaults().DefaultWordCharacters, u"xyz");
  EXPECT_GE(applied, 3);

  // Saved, reset and loaded: the window shows the loaded values.
  const std::string file = dir + "/both.ovs";
  ASSERT_TRUE(settings.SaveSettings(ssmPath, file, false));
  const std::string saved = test::ReadBytes(file);
  EXPECT_NE(saved.find("[textfiles]\r\ncodepage=WINDOWS-1252\r\nbom=1\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[regex]\r\nmodifiers=is\r\nw=xyz\r\n"), std::string::npos) << saved;
  settings.ResetSettings(false);
  EXPECT_TRUE(utf8->Checked());
  EXPECT_EQ(words->Value(), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
  EXPECT_TRUE(Checked(Find("so_entry_4")));
  ASSERT_TRUE(settings.LoadSettings(file, false));
  EXPECT_TRUE(cp1252->Checked());
  EXPECT_TRUE(Checked(Find("so_entry_16")));
  EXPECT_EQ(words->Value(), "xyz");
  EXPECT_TRUE(Checked(Find("so_entry_0")));
  EXPECT_FALSE(Checked(Find("so_entry_4")));

  // German captions; Arabic keeps code page names in reading order.
  window->SetLanguage(kLangIdDE);
  EXPECT_EQ(TabText(1), "Textdateien");
  EXPECT_EQ(cp1252->Caption(), GetCodePageCaption(1252, true, false));
  EXPECT_EQ(static_cast<TCheckBoxML*>(Find("so_entry_16"))->Caption(), Lang(383));
  window->SetLanguage(kLangIdAR);
  EXPECT_EQ(cp1252->Caption(), "\u2066" + GetCodePageCaption(1252, true, false) + "\u2069");
  window->SetLanguage(kLangIdEN);
  EXPECT_EQ(cp1252->Caption(), GetCodePageCaption(1252, true, false));
  TRegexEngineW::SetDefaults(wideBefore);
  TRegexEngineA::SetDefaults(bytesBefore);
}

TEST_F(SettingsWindowTest, GeneralPageShowsTheRegisteredItemsAndTheCheckBoxTakesEffectAtOnce) {
  window->Start({});
  Open(0);
  std::vector<std::tuple<std::int32_t, std::string, std::int64_t>> changes;
  window->Settings().OnCustomControlChange = [&](std::int32_t id, const std::string& text, std::int64_t number) {
    changes.emplace_back(id, text, number);
  };
  // Header, description, the two list buttons side by side, header, the check box.
  const std::vector<TSettingsObjControl>& records = window->Settings().Controls();
  std::vector<QWidget*> shown;
  for (const TSettingsObjControl& c : records) {
    const std::string name = "so_control_" + std::to_string(c.Id);
    QWidget* control = Find(name.c_str());
    ASSERT_NE(control, nullptr) << name;
    shown.push_back(control);
  }
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(static_cast<QLabel*>(shown[0])->text().toStdString(), Lang(313));
  EXPECT_EQ(static_cast<TPaddingButton*>(shown[2])->Caption(), Lang(684));
  EXPECT_EQ(shown[2]->parentWidget(), shown[3]->parentWidget());
  EXPECT_NE(dynamic_cast<TRawPanel*>(shown[2]->parentWidget()), nullptr);
  EXPECT_GT(shown[3]->x(), shown[2]->x());
  for (std::size_t i = 1; i < shown.size(); ++i) {
    if (i == 3) continue;
    EXPECT_GT(shown[i]->mapTo(window->SettingsWindow().Window(), QPoint()).y(),
              shown[i - 1]->mapTo(window->SettingsWindow().Window(), QPoint()).y())
        << "control " << i << " stands below the one before";
  }

  QWidget* ask = Find("so_control_5");
  ASSERT_TRUE(Checked(ask));
  Click(ask);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_tuple(5, std::string("0"), std::int64_t{0}));
  EXPECT_FALSE(window->Settings().GetControlBool(kSoCtrlAskForSelectedFiles, true));
  // A reset puts the box back without reporting a change.
  window->Settings().ResetSettings(false);
  EXPECT_TRUE(Checked(ask));
  EXPECT_EQ(changes.size(), 1u);
}

// A mirrored page puts every heading and description at its right edge, whatever the
// language of the text: Arabic leaves some of the General page in English. Measured on the
// drawn labels: the space left free beside a text on its page lies on the far side.
TEST_F(SettingsWindowTest, MirroredPagesPutEveryLabelAtTheReadingEdge) {
  window->Start({});
  TSOWindow* w = Open(0);
  w->show();
  // The free space on either side of the label's text within the label's parent.
  const auto gaps = [](QLabel* label) {
    const QImage image = label->grab().toImage();
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {  // the dark text on the light page
          left = std::min(left, x);
          right = std::max(right, x);
        }
    const int parentWidth = label->parentWidget()->width();
    return std::pair<int, int>(label->x() + left, parentWidth - 1 - (label->x() + right));
  };
  for (const TLanguageId language : {kLangIdAR, kLangIdEN, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(language));
    window->SetLanguage(language);
    test::ProcessPendingEvents();
    const bool rightToLeft = language == kLangIdAR;
    int measured = 0;
    bool englishHeading = false;
    for (QLabel* label : w->Pages()->widget(0)->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty() || label->buddy() != nullptr) continue;
      const auto [left, right] = gaps(label);
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_LE(rightToLeft ? right : left, 16);  // the page's margin
      EXPECT_LE(rightToLeft ? right : left, rightToLeft ? left : right);
      ++measured;
      if (label->text().toStdString() == "File Processing") {
        englishHeading = true;
        EXPECT_GT(rightToLeft ? left : right, 100);
      }
    }
    EXPECT_GE(measured, 3);
    EXPECT_TRUE(englishHeading);
  }
}

// A screen reader switches the check boxes and radio buttons of every page through their
// toggle action, which emits no click; the keyboard presses them. Each setting follows the
// state the window shows.
TEST_F(SettingsWindowTest, ToggleActionsAndKeysChangeTheSettingsOfEveryPage) {
  window->Start({});
  Open(kSoPageSaveSettings);
  TSettingsObj& settings = window->Settings();
  struct Case {
    const char* name;
    std::function<bool()> value;
  };
  const Case boxes[] = {
      {"so_entry_25", [&] { return settings.AutoSaveOnExit(); }},
      {"so_entry_28", [&] { return settings.SaveWindowSize(); }},
  };
  for (const Case& c : boxes) {
    SCOPED_TRACE(c.name);
    QWidget* box = Find(c.name);
    ASSERT_NE(box, nullptr);
    const bool before = c.value();
    ASSERT_TRUE(test::AccessibleToggle(box));
    EXPECT_EQ(Checked(box), !before);
    EXPECT_EQ(c.value(), !before);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(c.value(), before);
  }
  // Where settings files go: the program folder or the configuration folder.
  const bool appDir = settings.SaveToAppDir();
  ASSERT_TRUE(test::AccessibleToggle(Find(appDir ? "so_entry_27" : "so_entry_26")));
  EXPECT_EQ(settings.SaveToAppDir(), !appDir);
  ASSERT_TRUE(test::AccessibleToggle(Find(appDir ? "so_entry_26" : "so_entry_27")));
  EXPECT_EQ(settings.SaveToAppDir(), appDir);

  // A check box registered by the main window.
  Open(0);
  QWidget* ask = Find("so_control_5");
  ASSERT_TRUE(Checked(ask));
  ASSERT_TRUE(test::AccessibleToggle(ask));
  EXPECT_FALSE(settings.GetControlBool(kSoCtrlAskForSelectedFiles, true));

  // The language.
  Open(kSoPageLanguage);
  ASSERT_TRUE(test::AccessibleToggle(Find("rb_lang_de")));
  EXPECT_EQ(CurrentLanguageId(), kLangIdDE);
  EXPECT_EQ(settings.Language(), kLangIdDE);
  EXPECT_EQ(window->Action("m_convert")->text().toStdString(), Lang(273));
}

TEST_F(SettingsWindowTest, ChangeSurvivesARestartWithSavingOnClosing) {
  window->Start({});
  Open(kSoPageSaveSettings);
  QWidget* autoSave = Find("so_entry_25");
  ASSERT_FALSE(Checked(autoSave));
  Click(autoSave);
  EXPECT_TRUE(window->Settings().AutoSaveOnExit());
  Open(0);
  Click(Find("so_control_5"));
  ASSERT_TRUE(window->close());
  EXPECT_TRUE(fs::exists(places.ConfigFolder + "start.ovs"));

  window.reset();
  window = NewWindow();
  window->Start({});
  EXPECT_FALSE(window->Settings().GetControlBool(kSoCtrlAskForSelectedFiles, true));
  EXPECT_TRUE(window->Settings().AutoSaveOnExit());
  Open(0);
  EXPECT_FALSE(Checked(Find("so_control_5")));
  EXPECT_TRUE(Checked(Find("so_entry_25")));
}

TEST_F(SettingsWindowTest, LanguagePageSwitchesMirrorsAndSavesTheLanguage) {
  window->Start({});
  TSOWindow* w = Open(kSoPageLanguage);
  auto* flow = Find<TRawFlowPanel>("fp_lang");
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->findChildren<TRadioButtonML*>().size(), 11u);
  EXPECT_TRUE(Checked(Find("rb_lang_en")));
  EXPECT_EQ(Find("rb_lang_it"), nullptr);
  // The German button's tool tip names the language in English.
  EXPECT_FALSE(Find("rb_lang_de")->toolTip().isEmpty());

  Click(Find("rb_lang_de"));
  EXPECT_EQ(CurrentLanguageId(), kLangIdDE);
  EXPECT_EQ(window->Settings().Language(), kLangIdDE);
  EXPECT_EQ(window->Action("m_convert")->text().toStdString(), Lang(273));
  EXPECT_TRUE(window->Action("m_language_de")->isChecked());
  EXPECT_EQ(w->windowTitle().toStdString(), Lang(12));
  EXPECT_EQ(TabText(2), Lang(13));
  EXPECT_EQ(static_cast<TPaddingButton*>(Find("bt_savelanguage"))->Caption(), Lang(989));
  // Switching stores nothing; Save Language does.
  EXPECT_EQ(ReadLanguageFileCode(places), "");
  Click(Find("bt_savelanguage"));
  EXPECT_EQ(ReadLanguageFileCode(places), "de");

  // Arabic mirrors the rows and fills the columns from the right; back to English restores.
  QWidget* save = Find("bt_savelanguage");
  auto* row = static_cast<TRawPanel*>(save->parentWidget());
  row->resize(600, row->height());
  Click(Find("rb_lang_ar"));
  EXPECT_EQ(CurrentLanguageId(), kLangIdAR);
  EXPECT_TRUE(row->IsFlipped());
  EXPECT_GT(save->x(), row->width() / 2);
  EXPECT_EQ(flow->FlowStyle(), fsTopBottomRightLeft);
  EXPECT_EQ(w->layoutDirection(), Qt::RightToLeft);
  // The menu's switch reaches the open window too.
  window->Action("m_language_en")->trigger();
  EXPECT_FALSE(row->IsFlipped());
  EXPECT_LT(save->x(), row->width() / 2);
  EXPECT_EQ(flow->FlowStyle(), fsTopBottomLeftRight);
  EXPECT_TRUE(Checked(Find("rb_lang_en")));
  EXPECT_EQ(TabText(2), Lang(13));
}

TEST_F(SettingsWindowTest, StoragePageProfilesAndInstalledProgram) {
  window->Start({});
  Open(kSoPageSaveSettings);
  // No profile yet: the error, and no choice dialog.
  Answer("x", Lang(276));
  Click(Find("so_entry_22"));
  EXPECT_EQ(forms, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Lang(1009));

  Open(0);
  Click(Find("so_control_5"));
  Answer("mine", Lang(253));
  Click(Find("so_entry_21"));
  EXPECT_EQ(forms, 1);
  EXPECT_TRUE(fs::exists(places.ConfigFolder + "mine.ovs"));
  EXPECT_NE(window->findChild<QAction*>(QStringLiteral("m_settings_profiles_0")), nullptr);

  window->Settings().ResetSettings(false);
  EXPECT_TRUE(Checked(Find("so_control_5")));
  Answer("mine", Lang(276));
  Click(Find("so_entry_22"));
  EXPECT_EQ(forms, 2);
  EXPECT_FALSE(Checked(Find("so_control_5")));  // loaded and shown at once

  // "Save as File" and "Load File" through the file choosers.
  const std::string path = dir + "/elsewhere.ovs";
  window->SettingsWindow().Window()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window->SettingsWindow().Hooks.ChooseSaveFile = [&](const std::string&, const std::string&, const std::string&) {
    return path;
  };
  Open(kSoPageSaveSettings);
  Click(Find("so_entry_23"));
  EXPECT_TRUE(fs::exists(path));

  // An installed program: the program folder choice is off and says why.
  window->SettingsWindow().Window()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window->Settings().IsInstalledInSystem = true;
  Open(kSoPageSaveSettings);
  auto* appDir = Find<TRadioButtonML>("so_entry_26");
  EXPECT_FALSE(appDir->isEnabled());
  EXPECT_NE(appDir->Caption().find(Lang(998)), std::string::npos);
  EXPECT_TRUE(Checked(Find("so_entry_27")));
}

TEST_F(SettingsWindowTest, ProfileNamesThatReplaceTheStartSettingsOrAreBlankSaveNothing) {
  window->Start({});
  const std::string start = places.ConfigFolder + "start.ovs";
  ASSERT_TRUE(window->Settings().SaveSettings(window->Settings().ProfileSaveMode(), "start.ovs", false));
  const std::string before = test::ReadBytes(start);
  int profileChanges = 0;
  window->Settings().OnProfilesChange = [&] { ++profileChanges; };
  Open(kSoPageSaveSettings);
  Click(Find("so_control_5"));  // a setting the start settings do not hold
  const std::string reserved = "\" is reserved for the start settings. Please choose another name for the profile.";
  const std::string noName =
      "\" cannot be used for a profile: it must not contain \"/\" and must not be \".\" or \"..\".";
  const struct {
    const char* name;
    const std::string* reason;  // the message after the quoted name; none: nothing at all happens
  } cases[] = {{"start", &reserved},     {"START", &reserved},  {"start.ovs", &reserved},
               {"Start.OVS", &reserved}, {"../start", &noName}, {"sub/mine", &noName},
               {"..", &noName},          {".", &noName},        {"/tmp/mine", &noName},
               {"   ", nullptr},         {"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("[") + c.name + "]");
    messages.clear();
    forms = 0;
    Answer(c.name, Lang(253));
    Click(Find("so_entry_21"));
    EXPECT_EQ(forms, 1);
    if (c.reason != nullptr) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], "The name \"" + std::string(c.name) + *c.reason);
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
  // In German too.
  window->SetLanguage(kLangIdDE);
  messages.clear();
  Answer("a/b", Lang(253));
  Click(Find("so_entry_21"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Der Name \u201ea/b\u201c kann nicht f\u00fcr ein Profil verwendet werden: Er darf kein "
            "\u201e/\u201c enthalten und nicht \u201e.\u201c oder \u201e..\u201c lauten.");
  window->SetLanguage(kLangIdEN);
  EXPECT_EQ(test::ReadBytes(start), before);
  EXPECT_FALSE(fs::exists(places.ConfigFolder + "start.ovs.ovs"));
  EXPECT_FALSE(fs::exists(places.ConfigFolder + "../start.ovs"));
  EXPECT_FALSE(fs::exists(places.ConfigFolder + "..ovs"));
  EXPECT_EQ(profileChanges, 0);
  TStrArray names;
  window->Settings().GetProfileNames(true, true, names);
  EXPECT_TRUE(names.empty()) << names.size();
  EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("m_settings_profiles_0")), nullptr);
}

// A profile is offered only where loading it opens it: NAME.ovs in the settings folders, not
// a file whose extension differs in letter case, nor the file of the bare name beside it.
TEST_F(SettingsWindowTest, ProfilesOfferedAreTheFilesTheyLoad) {
  const std::string off = "[general]\r\nask_for_selected_files=0\r\n";
  for (const char* name : {"Work.OVS", "START.OVS", "start.OVS", "Other.Ovs", "..ovs", "...ovs", "  .ovs"})
    test::WriteBytes(places.ConfigFolder + name, off);
  test::WriteBytes(places.ConfigFolder + "mine.ovs", off);
  test::WriteBytes(places.ConfigFolder + "mine", "[general]\r\nask_for_selected_files=1\r\n");
  test::WriteBytes(places.ProgramFolder + "x..y.ovs", off);
  window->Start({});
  QMenu* menu = window->findChild<QMenu*>(QStringLiteral("m_settings"));
  std::vector<std::string> offered;
  for (QAction* a : menu->actions())
    if (a->objectName().startsWith(QStringLiteral("m_settings_profiles_")) && !a->isSeparator())
      offered.push_back(a->text().toStdString());
  EXPECT_EQ(offered, (std::vector<std::string>{"x..y", "mine"}));

  // From the menu.
  Open(0);
  ASSERT_TRUE(Checked(Find("so_control_5")));
  window->findChild<QAction*>(QStringLiteral("m_settings_profiles_1"))->trigger();
  EXPECT_FALSE(Checked(Find("so_control_5")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Lang(235));

  // "Load Profile...": the same names, and the one chosen loads.
  window->Settings().ResetSettings(false);
  ASSERT_TRUE(Checked(Find("so_control_5")));
  std::vector<std::string> choices;
  RunTimeFormHook = [&choices](QDialog& form) {
    QTimer::singleShot(0, &form, [&form, &choices] {
      auto* combo = form.findChild<QComboBox*>();
      ASSERT_NE(combo, nullptr);
      for (int i = 0; i < combo->count(); ++i) choices.push_back(combo->itemText(i).toStdString());
      combo->setCurrentText(QStringLiteral("x..y"));
      for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text().toStdString() == Lang(276)) b->click();
    });
  };
  Open(kSoPageSaveSettings);
  Click(Find("so_entry_22"));
  EXPECT_EQ(choices, (std::vector<std::string>{"x..y", "mine"}));
  Open(0);
  EXPECT_FALSE(Checked(Find("so_control_5")));

  // A name with dots inside is a name like any other: saved, offered and loaded.
  messages.clear();
  Answer("a..b", Lang(253));
  Click(Find("so_entry_21"));
  EXPECT_EQ(messages, (std::vector<std::string>{Lang(234)}));
  EXPECT_TRUE(fs::exists(places.ConfigFolder + "a..b.ovs"));
  TStrArray names;
  window->Settings().GetProfileNames(true, true, names);
  EXPECT_EQ(names, (TStrArray{"x..y", "mine", "a..b"}));
  EXPECT_TRUE(window->Settings().LoadProfile("a..b", false));
  EXPECT_FALSE(window->Settings().LoadProfile("Work", false));
}

// Any file name makes a profile, saved with every setting at its default too: it is offered
// under its name as it stands ("&" no mnemonic, a tab no shortcut column) and loads. A name
// the file system refuses is said so and offered nowhere.
TEST_F(SettingsWindowTest, OddProfileNamesAreSavedOfferedAndLoaded) {
  window->Start({});
  const struct {
    const char* name;
    std::string profile;
    QString shown;  // the menu item's text; empty: not saved
  } cases[] = {
      {"unicode", "\xC3\x9C" "ber \xE2\x9C\x93", QString::fromUtf8("\xC3\x9C" "ber \xE2\x9C\x93")},
      {"blanks at its ends", " both ", QStringLiteral(" both ")},
      {"a leading dot", ".dot", QStringLiteral(".dot")},
      {"an ampersand", "R&D", QStringLiteral("R&&D")},
      {"a tab", "a\tb", QStringLiteral("a b")},
      {"its own extension", "x.ovs", QStringLiteral("x.ovs")},
      {"long", std::string(240, 'l'), QString(240, QLatin1Char('l'))},
      {"too long for a file name", std::string(300, 'n'), QString()},
  };
  Open(kSoPageSaveSettings);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Answer(c.profile, Lang(253));
    Click(Find("so_entry_21"));
    EXPECT_EQ(messages, (std::vector<std::string>{Lang(c.shown.isEmpty() ? 206 : 234)}));
  }
  QMenu* menu = window->findChild<QMenu*>(QStringLiteral("m_settings"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QAction* offered = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName().startsWith(QStringLiteral("m_settings_profiles_")) && !a->isSeparator() &&
          a->text() == c.shown)
        offered = a;
    if (c.shown.isEmpty()) continue;
    ASSERT_NE(offered, nullptr);
    EXPECT_TRUE(offered->shortcut().isEmpty());
    // Every setting at its default: the file still loads, as those defaults.
    Click(Find("so_control_5"));
    messages.clear();
    offered->trigger();
    EXPECT_EQ(messages, (std::vector<std::string>{Lang(235)}));
    EXPECT_TRUE(Checked(Find("so_control_5")));
  }
  TStrArray names;
  window->Settings().GetProfileNames(true, true, names);
  EXPECT_EQ(names.size(), std::size(cases) - 1);
}

TEST_F(SettingsWindowTest, EscapeClosesTheProfileDialogsWithoutAnAnswer) {
  window->Start({});
  Open(0);
  Click(Find("so_control_5"));
  Open(kSoPageSaveSettings);
  // Typed, then Escape; a dialog Escape left open would be confirmed with its first button.
  const auto escape = [this](const std::string& text) {
    RunTimeFormHook = [this, text](QDialog& form) {
      ++forms;
      titles.push_back(form.windowTitle().toStdString());
      QTimer::singleShot(0, &form, [&form, text] {
        if (auto* edit = form.findChild<QLineEdit*>()) edit->setText(QString::fromStdString(text));
        QTest::keyClick(&form, Qt::Key_Escape);
        if (form.isVisible()) form.findChildren<QPushButton*>().front()->click();
      });
    };
  };
  escape("mine");
  Click(Find("so_entry_21"));
  EXPECT_FALSE(fs::exists(places.ConfigFolder + "mine.ovs"));
  Answer("kept", Lang(253));
  Click(Find("so_entry_21"));
  ASSERT_TRUE(fs::exists(places.ConfigFolder + "kept.ovs"));
  window->Settings().ResetSettings(false);
  escape("");
  Click(Find("so_entry_22"));
  EXPECT_TRUE(Checked(Find("so_control_5")));  // nothing loaded
  EXPECT_EQ(titles, (std::vector<std::string>{Lang(1005), Lang(1007)}));
}

TEST_F(SettingsWindowTest, ResetQuestionOffersYesAndCancel) {
  window->Start({});
  Open(0);
  Click(Find("so_control_5"));
  const bool changed = Checked(Find("so_control_5"));
  std::vector<std::string> buttons;
  std::string question;
  Open(kSoPageSaveSettings);
  for (const char* answer : {"Cancel", "Yes"}) {
    buttons.clear();
    RunTimeFormHook = [&, answer](QDialog& form) {
      QTimer::singleShot(0, &form, [&form, &buttons, &question, answer] {
        for (QLabel* label : form.findChildren<QLabel*>()) question += label->text().toStdString();
        QPushButton* chosen = nullptr;
        for (QPushButton* b : form.findChildren<QPushButton*>()) {
          buttons.push_back(b->text().toStdString());
          if (b->text().toStdString() == answer) chosen = b;
        }
        if (chosen != nullptr)
          chosen->click();
        else
          form.reject();
      });
    };
    Click(Find("bt_resetsettings"));
    EXPECT_EQ(buttons, (std::vector<std::string>{Lang(242), Lang(249)}));
    EXPECT_EQ(Checked(Find("so_control_5")), std::string(answer) == "Cancel" ? changed : !changed) << answer;
  }
  std::replace(question.begin(), question.end(), '\n', ' ');  // the form wraps long lines at a blank
  EXPECT_NE(question.find(Lang(1001)), std::string::npos) << question;
}

TEST_F(SettingsWindowTest, SystemIntegrationPageCallsTheHooks) {
  TSOWindowHooks& hooks = window->SettingsWindow().Hooks;
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> extensions;
  hooks.OpenWith = [&](QWidget* parent) {
    calls.push_back("openwith");
    EXPECT_EQ(parent, window->SettingsWindow().Window());
  };
  hooks.FileAssociations = [&](const std::vector<std::pair<std::string, std::string>>& e, QWidget*) {
    calls.push_back("associations");
    extensions = e;
  };
  hooks.AlwaysOnTop = [&](bool on) { calls.push_back(std::string("top=") + (on ? "1" : "0")); };
  hooks.ShowSplashScreen = [&](bool on) { calls.push_back(std::string("splash=") + (on ? "1" : "0")); };
  hooks.DeleteSettings = [&](QWidget*) { calls.push_back("delete"); };
  window->Start({});
  TSOWindow* w = Open(kSoPageSystemIntegration);
  // Context menu first, then file associations: both "Configure..." buttons.
  std::vector<TPaddingButton*> configure;
  for (TPaddingButton* b : w->findChildren<TPaddingButton*>())
    if (b->Caption() == Lang(31) + "...") configure.push_back(b);
  ASSERT_EQ(configure.size(), 2u);
  configure[0]->click();
  configure[1]->click();
  ASSERT_EQ(extensions.size(), 1u);
  EXPECT_EQ(extensions[0].first, "ovs");
  EXPECT_EQ(extensions[0].second, "Settings|" + Lang(12));

  QWidget* splash = Find("so_entry_11");
  QWidget* top = Find("so_entry_12");
  EXPECT_TRUE(Checked(splash));
  EXPECT_FALSE(Checked(top));
  Click(splash);
  Click(top);
  EXPECT_FALSE(window->Settings().ShowSplashScreen);
  EXPECT_TRUE(window->Settings().AlwaysOnTop());

  int profileChanges = 0;
  window->Settings().OnProfilesChange = [&] { ++profileChanges; };
  Open(kSoPageSaveSettings);
  Click(Find("bt_deletesettings"));
  EXPECT_EQ(profileChanges, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"openwith", "associations", "splash=0", "top=1", "delete"}));
}

// The general page's "Configure Filter" works on the main window's own list.
TEST_F(SettingsWindowTest, ConfigureFilterOpensTheFilterDialogForTheMainList) {
  window->Start({});
  std::int32_t filterButton = -1;
  for (std::size_t i = 0; i < window->Settings().Controls().size(); ++i)
    if (window->Settings().Controls()[i].Kind == kSoKindFilterButton) filterButton = static_cast<std::int32_t>(i);
  ASSERT_GE(filterButton, 0);
  TSOWindow* w = Open(0);
  const std::string name = "so_control_" + std::to_string(filterButton);
  ASSERT_NE(Find(name.c_str()), nullptr);
  struct Case {
    const char* what;
    bool ok;
  } cases[] = {{"Cancel changes nothing", false}, {"OK applies the dialog", true}};
  for (const Case& c : cases) {
    const bool hidden = window->FileList().AddHiddenFiles;
    int shown = 0;
    TFileFilterOptionsDialog::OnShowing = [&](TFileFilterOptionsDialog& dialog) {
      ++shown;
      EXPECT_EQ(dialog.Window()->parentWidget(), w) << c.what;
      EXPECT_EQ(dialog.Window()->windowTitle().toStdString(), window->FileList().StrRes.TxtFilter) << c.what;
      // The dialog shows the main list's filter.
      EXPECT_EQ(dialog.HiddenBox()->isChecked(), hidden) << c.what;
      dialog.HiddenBox()->setChecked(!hidden);
      (c.ok ? dialog.OkButton() : dialog.CancelButton())->click();
    };
    Click(Find(name.c_str()));
    TFileFilterOptionsDialog::OnShowing = nullptr;
    EXPECT_EQ(shown, 1) << c.what;
    EXPECT_EQ(window->FileList().AddHiddenFiles, c.ok ? !hidden : hidden) << c.what;
  }
}

// The storage page's delete button: the dialog lists the profile, deletes it after asking,
// and the settings menu forgets it.
TEST_F(SettingsWindowTest, DeleteButtonOpensTheDeleteDialogAndTheMenuFollows) {
  test::WriteBytes(places.ConfigFolder + "mine.ovs", "[general]\n");
  window->Start({});
  ASSERT_NE(window->findChild<QAction*>(QStringLiteral("m_settings_profiles_0")), nullptr);
  TSOWindow* w = Open(kSoPageSaveSettings);
  test::FormSteps forms;
  std::vector<std::string> listed;
  forms.Then([&](QDialog& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), Lang(993));
    EXPECT_EQ(form.parentWidget(), w);
    if (auto* list = test::Child<TVirtualListView>(form, "lv_files"))
      for (const TVirtualListViewItem& item : list->VirtualItems) listed.push_back(item.StrCells.at(0));
    test::Child<QPushButton>(form, "bt_delete_all")->click();
    test::Child<QPushButton>(form, "bt_close")->click();
  });
  forms.Answer(Lang(242));  // delete all?
  forms.Answer("OK");       // deleted
  Click(Find("bt_deletesettings"));
  EXPECT_TRUE(forms.Done());
  EXPECT_EQ(listed, (std::vector<std::string>{"mine.ovs"}));
  EXPECT_FALSE(fs::exists(places.ConfigFolder + "mine.ovs"));
  EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("m_settings_profiles_0")), nullptr);
}

// Kinds this program does not register: the window makes them from the records alone.
TEST_F(SettingsWindowTest, FactoryKindsWriteTheirValuesAndFontControlsComeFromTheHook) {
  TSettingsObj& settings = window->Settings();
  const std::int32_t tab = settings.AddCustomTab(12, "extra");
  const std::int32_t font = settings.AddControl(tab, 18, 293, true, true, "font", 0, "Serif", -1, false, 0, 0);
  const std::int32_t vertical = settings.AddControl(tab, 21, 294, false, true, "valign", 0, "top", -1, false, 0, 0);
  const std::int32_t edit = settings.AddControl(tab, 7, -1, false, true, "count", 3, "3", -1, false, 0, 0);
  const std::int32_t combo = settings.AddControl(tab, 11, 295, true, true, "pick", 0, "one", -1, false, 0, 0);
  const std::int32_t page = settings.AddControl(tab, 23, 296, false, true, "cp", 1252, "win1252", -1, false, 0, 0);
  std::function<void(const std::string&, std::int64_t)> fontChanged;
  std::string shownFont;
  window->SettingsWindow().Hooks.CreateFontControl =
      [&](const TSettingsObjControl&, QWidget* parent, std::function<void(const std::string&, std::int64_t)> changed) {
        fontChanged = std::move(changed);
        return new QWidget(parent);
      };
  window->SettingsWindow().Hooks.SetFontControlValue = [&](QWidget*, const TSettingsObjControl& record) {
    shownFont = record.ValueText;
  };
  window->Start({});
  TSOWindow* w = Open(tab);
  EXPECT_EQ(w->CurrentPage(), tab);
  EXPECT_EQ(shownFont, "Serif");
  ASSERT_TRUE(fontChanged);
  fontChanged("Mono", 0);
  EXPECT_EQ(settings.Controls()[font].ValueText, "Mono");

  auto* box = Find<TAlignmentVerticalComboBox>(("so_control_" + std::to_string(vertical)).c_str());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->itemText(1).toStdString(), Lang(789));
  box->setCurrentIndex(1);
  EXPECT_EQ(settings.Controls()[vertical].ValueText, "bottom");
  EXPECT_EQ(settings.Controls()[vertical].ValueInt, tavBottom);

  auto* line = Find<QLineEdit>(("so_control_" + std::to_string(edit)).c_str());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "3");
  line->selectAll();
  QTest::keyClicks(line, "x");
  EXPECT_EQ(settings.Controls()[edit].ValueText, "x");
  EXPECT_EQ(settings.Controls()[edit].ValueInt, 3);  // no number: the default's
  line->selectAll();
  QTest::keyClick(line, Qt::Key_Delete);  // an empty text changes nothing
  EXPECT_EQ(settings.Controls()[edit].ValueText, "x");

  // A combo box with its caption label beside it, in a row of its own.
  auto* choice = Find<QComboBox>(("so_control_" + std::to_string(combo)).c_str());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->currentText(), "one");
  auto* caption = qobject_cast<QLabel*>(choice->parentWidget()->findChild<QLabel*>());
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text().toStdString(), Lang(295));
  EXPECT_LT(caption->x(), choice->x());
  choice->setCurrentText("42");
  EXPECT_EQ(settings.Controls()[combo].ValueText, "42");
  EXPECT_EQ(settings.Controls()[combo].ValueInt, 42);

  // Loaded values are shown without being reported back.
  std::int32_t reported = 0;
  settings.OnCustomControlChange = [&](std::int32_t, const std::string&, std::int64_t) { ++reported; };
  auto* chooser = Find<TCodePageComboBoxWithDialogSpr>(("so_control_" + std::to_string(page)).c_str());
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->CodePage(), 1252);
  settings.SetControlValue(vertical, "center");
  settings.SetControlValue(edit, "7");
  settings.ResetSettings(false);
  EXPECT_EQ(box->Alignment(), tavTop);
  EXPECT_EQ(line->text(), "3");
  EXPECT_EQ(choice->currentText(), "one");
  EXPECT_EQ(reported, 0);
}

}  // namespace settings_window_test
}  // namespace orv
