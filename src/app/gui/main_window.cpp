/*
 * Builds the main window of the converter and ties its widgets to the models behind them: engine,
 * file list, option tabs, save settings and settings object. The constructor makes the models,
 * then the widgets that refer to them, then the menus; Start has to follow, because it loads the
 * language and the stored settings and gives the still empty menus and buttons their texts. A
 * conversion goes from Convert to ConvertFiles and is over when that call returns; running_ is the
 * shared flag that turns away commands, drops and closing in the meantime. Stored placement is
 * read while settings load, but maximising and the splitter ratio are completed only at the first
 * showEvent.
 */
#include "app/gui/main_window.h"

#include <sys/stat.h>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QShowEvent>
#include <QTimer>
#include <optional>

#include "app/config_folder.h"
#include "app/conversion_options.h"
#include "app/conversion_run.h"
#include "app/detail/desktop_open.h"
#include "app/gui/first_start_placement.h"
#include "app/gui/info_dialog.h"
#include "app/gui/integration_dialogs.h"
#include "app/gui/qt_translations.h"
#include "app/gui/scroller.h"
#include "app/gui/settings_delete_dialog.h"
#include "app/gui/settings_window.h"
#include "app/gui/tray_icon.h"
#include "app/gui/web_menu.h"
#include "app/main_settings.h"
#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "app/settings_obj.h"
#include "app/web_pages.h"
#include "charmap/widgets/char_map.h"
#include "charmap/widgets/codepage_chooser.h"
#include "controls/collapsible_panel.h"
#include "controls/dialogs.h"
#include "controls/font_setting_controls.h"
#include "controls/raw_panel.h"
#include "controls/splitter_panel.h"
#include "conversion/morvel.h"
#include "core/paths.h"
#include "filelist/file_list.h"
#include "filelist/widgets/columns_dialog.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/filter_dialog.h"
#include "filelist/widgets/progress_window.h"
#include "filesearch/widgets/dir_select_dialog.h"
#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/layout.h"
#include "platform/gui/reading_order.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/save_settings_widget.h"
#include "settingsui/widgets/settings_container_widget.h"

namespace orv {
namespace {

// The columns of the window: kind, shown, width.
struct TInitialColumn {
  TFileListViewColumnType Kind;
  bool Visible;
  std::int32_t Width;
};
// CreateObjects adds the columns in this order. An entry with false is added as well, only hidden:
// {flvColFolder, false, 80} is there with width 80 and waits to be switched on.
constexpr TInitialColumn kInitialColumns[] = {
    {flvColNumbering, false, 70},         {flvColName, true, 170},
    {flvColFolder, false, 80},            {flvColExt, true, 75},
    {flvColType, false, 100},             {flvColStatus, true, 75},
    {flvColTextEncoding, true, 100},      {flvColTextBOM, true, 50},
    {flvColTextLineBreakType, true, 95},  {flvColTextLineCount, false, 70},
    {flvColTextCharCount, false, 70},     {flvColTextWordCount, false, 70},
    {flvColSize, true, 100},              {flvColDateCreated, false, 100},
    {flvColDateModified, false, 100},     {flvColDateAccessed, false, 100},
    {flvColAttributeHidden, false, 100},  {flvColAttributeReadOnly, false, 100},
    {flvColPath, true, 150},              {flvColCustomDynamicContent, true, 150},
    {flvColCheckSumMD5, false, 100},      {flvColCheckSumCRC32, false, 100},
    {flvColCheckSumCRC32B, false, 100},
};

// A layout value of the window as a stored setting (the storage panel's open state, the
// splitter's ratio).
class TLayoutValue : public TSettingsLayoutPanel {
 public:
  // The value is fetched and set through functions at each access, so this object can be
  // registered with the settings before the widget it stands for exists.
  TLayoutValue(std::function<std::int32_t()> get, std::function<void(std::int32_t)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  std::int32_t LayoutValue() const override { return get_(); }
  void SetLayoutValue(std::int32_t value) override { set_(value); }

 private:
  std::function<std::int32_t()> get_;
  std::function<void(std::int32_t)> set_;
};

// The progress window as the conversion run sees it.
class TRunProgress : public TConversionProgress {
 public:
  // Keeps only a reference, so the window has to outlive this object; ConvertFiles declares the
  // window first for that reason.
  explicit TRunProgress(TFileProcessProgressWindow& window) : window_(window) {}
  void UpdateFile(const std::string& source, const std::string& target) override { window_.UpdateFile(source, target); }
  // The window's question takes no path and is about the target it currently holds, so a differing
  // target is set first. An equal one is left alone.
  bool AskOverwrite(const std::string& target) override {
    if (target != window_.TargetFile()) window_.SetTargetFile(target);
    return window_.AskOverwrite();
  }
  bool Canceled() const override { return window_.Canceled(); }

 private:
  TFileProcessProgressWindow& window_;
};

// Returns the layout properties so that the caller can go on with auto size or a minimum width in
// the same expression. The four distances come in the order left, top, right, bottom.
gui::TLayoutProps& Place(QWidget* w, gui::TAlign align, int left, int top, int right, int bottom) {
  gui::TLayoutProps& p = gui::Props(w);
  p.SetAlign(align);
  p.SetBorderSpacing({left, top, right, bottom, 0});
  return p;
}

// Works on a copy of the label's own font, so family and size stay as they were and only the
// weight changes.
QLabel* BoldLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

// The order of the three calls is fixed: BuildWindow hands references to the models to the views,
// and BuildMenus attaches its items to the list view that BuildWindow made.
TMainWindow::TMainWindow(QWidget* parent) : gui::TReadingOrder<QMainWindow>(parent) {
  qtTexts_ = new QTranslator(this);
  CreateObjects();
  BuildWindow();
  BuildMenus();
}

TMainWindow::~TMainWindow() {
  // The views go before the models they present.
  delete settingsWindow_;
  // Taken out of the window and deleted here, because the base class would delete it only after
  // the members, and so the models, are already gone.
  delete takeCentralWidget();
}

// Runs before any widget of the window exists. Handlers that can be reached before BuildWindow
// therefore test their widget pointer, as the two layout values and the save settings handler do.
void TMainWindow::CreateObjects() {
  engine_ = std::make_unique<TMorvelObj>();
  list_ = std::make_unique<TFileListViewSpr>();
  options_ = std::make_unique<TSettingsContainerSpr>();
  save_ = std::make_unique<TSaveSettingsContainerSpr>();
  prog_ = std::make_unique<THvnProgObj>();
  settings_ = std::make_unique<TSettingsObj>();
  // Until the storage panel is built the value reads as 1, and a value written to it is dropped.
  storageState_ = std::make_unique<TLayoutValue>(
      [this] { return storage_ ? storage_->GetOpenAsInt() : 1; },
      [this](std::int32_t v) {
        if (storage_) storage_->SetOpenAsInt(v);
      });
  // The same for the splitter, with 0 as the value while there is none. The ratio is applied once
  // more at the first show, when the real size is known.
  splitterState_ = std::make_unique<TLayoutValue>(
      [this] { return splitter_ ? splitter_->GetRatioAsInt() : 0; },
      [this](std::int32_t v) {
        if (splitter_) splitter_->SetRatioAsInt(v);
      });

  TFileListViewSpr& list = *list_;
  ConfigureMainFileList(list);
  list.ClearAll();
  for (const TInitialColumn& c : kInitialColumns) list.AddColumn(c.Kind, c.Visible, c.Width);
  list.KeepReadOutAsLoaded();
  list.UpdateReadOutFromColumns(list.LoadedReadOut());
  // The target path is worked out whenever the column asks for it and is not kept by this window.
  // That is why a repaint of the list is all that a change of the save settings needs.
  list.OnFetchDynamicColumnContent = [this](TFileListView&, std::int32_t index, std::int32_t, const std::string&,
                                            std::int32_t&, std::string& content) { content = TargetPathOf(index); };
  list.OnAddingDone = [this](TFileListView&, const TIntArray&) { RefreshFileCount(); };
  // Files added are tested for text as the conversion reads them.
  list.ReadCodePage = [this] { return ConversionReadCodePage(*options_); };

  TSettingsContainerSpr& options = *options_;
  options.FontMemoMonospace = false;
  options.FontMonospaceSize = 0;
  options.WidthEditTextRight = 50;
  options.ColorLinks = 0x3E3EC3;
  options.SetStrCaptionOptionButtons("Options");
  DescribeConversionTabs(options);
  // One changed value goes to the engine on its own. Switching a tab on or off sends the whole set
  // of options again through UpdateConverterSettings.
  options.OnCustomTabValueChange = [this](TSettingsContainer&, std::int32_t id, const std::string& text,
                                          std::int32_t number, double) {
    ApplyConverterSetting(*engine_, id, text, number);
  };
  options.OnTabActivationChange = [this](TSettingsContainer& sender, std::int32_t, bool) {
    UpdateConverterSettings(*engine_, sender);
  };

  ConfigureMainSaveSettings(*save_);
  save_->OnChange = [this](TSaveSettingsContainer&) {
    // The "New Path" column follows the save settings.
    if (listView_ != nullptr) listView_->viewport()->update();
  };

  THvnProgObj& prog = *prog_;
  ConfigureMainProgObj(prog);
  prog.BatchLoadStartSettingsInBatchMode = false;
  prog.SetFileList(list_.get());
  prog.SetSaveSettingsContainer(save_.get());
  prog.OnOpenFiles = [this](const TStrArray& files, const TStrArray& folders) {
    list_->AddFilesAndFolders(files, folders, true);
  };

  ConfigureMainSettingsObj(*settings_);
  // The program object hears the settings object's events and passes them on as its own.
  prog.SetSettingsObj(*settings_);
  // The two layout values are passed as plain pointers and stay owned by this window, so they have
  // to live as long as the settings object uses them.
  RegisterMainSettings(*settings_, *save_, options, list, storageState_.get(), splitterState_.get());
  settings_->OnShowMessage = [](TSettingsObj::TMessageKind, const std::string& title, const std::string& text) {
    MessageForm(title, text, Lang(241));
  };
  settings_->OnAskYesNo = [](const std::string& title, const std::string& text, const std::string& yes,
                             const std::string& no) { return AskYesNo(title, text, yes, no, true); };
  settings_->OnProfilesChange = [this] { BuildProfilesMenu(); };
  info_ = new TInfoDialogObj(this);
  // Has to come before the next line, which reads the texts back for the info dialog.
  prog.SetInfoDialogTexts(5, 6, 7, 8);
  info_->HelpTexts = prog.InfoDialogTexts();
  info_->InfoThanks = prog.InfoThanks;
  info_->HasBatchVersion = true;
  info_->ColorLinks = static_cast<std::uint32_t>(options.ColorLinks);
  info_->OnFetchHeaderImage = [](TLanguageId, QImage& picture) {
    picture = ProgramHeaderPicture();
    return !picture.isNull();
  };
  // The link labels of the dialogs (filter help, folder help) in the description panels' colour.
  QPalette palette = QApplication::palette();
  const std::int32_t c = options.ColorLinks;  // red in the low byte
  // With the value 0x3E3EC3 set above, the low byte gives red 0xC3 = 195, the next green 0x3E = 62
  // and the third blue 0x3E = 62. QColor takes red first, so handing over the number as a whole
  // would swap red and blue.
  palette.setColor(QPalette::Link, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  // Set on the application, so the colour holds for links in all its windows, not just in this
  // one.
  QApplication::setPalette(palette);
  // An ordinary save writes the placement only when the setting for it is on. OnSaveWindowState
  // below writes it without asking that setting.
  prog.OnSettingsSave = [this](TConfigSaver& document) {
    if (settings_->SaveWindowSize()) SaveWindowPlacement(document);
  };
  settings_->OnSaveWindowState = [this](TConfigSaver& document) { SaveWindowPlacement(document); };
  prog.OnSettingsLoad = [this](TConfigSaver& document) { LoadWindowPlacement(document); };
  settings_->OnLanguageChange = [this](std::int32_t id) { SetLanguage(id); };
  // Takes the settings object by reference, so it is made after it, and the destructor removes it
  // before the settings object goes.
  settingsWindow_ = new TSettingsWindowObj(*settings_, this);
  settingsWindow_->Hooks.HelpAddress = [this] { return "https://" + prog_->ProgWebsite(CurrentLanguageId()); };
  settingsWindow_->Hooks.ColumnsDialog = [this](TFileListView&, QWidget* parent) {
    if (running_) return;
    TIntArray widths;
    for (int place = 0; place < listView_->horizontalHeader()->count(); ++place)
      widths.push_back(listView_->horizontalHeader()->sectionSize(place));
    (void)ShowFileListColumnsDialog(*list_, widths, parent);
  };
  TSOWindowHooks& hooks = settingsWindow_->Hooks;
  hooks.FilterDialog = [this](TFileListView& view, QWidget* parent) {
    if (!running_) (void)ShowFileListFilterDialog(view, parent);
  };
  hooks.OpenWith = [this](QWidget* parent) { ShowContextMenuDialog(parent, *settings_); };
  hooks.FileAssociations = [this](const std::vector<std::pair<std::string, std::string>>& extensions,
                                   QWidget* parent) { ShowFileAssociationsDialog(parent, *settings_, extensions); };
  hooks.AutoStart = [this](QWidget* parent) {
    // The two bits add up to 1 + 2 = 3, so the dialog offers off and normal but no tray start. The
    // final true selects links in the autostart folder instead of one entry with parameters.
    ShowAutoStartDialog(parent, *settings_, kAutoStartOfferOff | kAutoStartOfferNormal, true);
  };
  hooks.DeleteSettings = [this](QWidget* parent) { ShowSettingsDeleteDialog(parent, *settings_); };
  hooks.CreateFontControl = [](const TSettingsObjControl& control, QWidget* parent,
                               std::function<void(const std::string&, std::int64_t)> changed) {
    return CreateFontSettingControl(control.Kind, parent, control.ValueText, std::move(changed));
  };
  hooks.SetFontControlValue = [](QWidget* control, const TSettingsObjControl& record) {
    SetFontSettingValue(control, record.ValueText);
  };
  hooks.FontControlLanguage = [](QWidget* control, const TSettingsObjControl&) { SetFontSettingLanguage(control); };
  // Does nothing when the flag already has the wanted state, because setting it hides the window
  // even then. Visibility is read before the change, so a window that was hidden is not brought up
  // by a mere change of style.
  prog.OnFormStyleChange = [this](TFormStyle style) {
    const bool on = style == fsSystemStayOnTop;
    if (on == windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();  // changing the flags hides the window
    // The main window came to the front: an open settings window goes above it again.
    settingsWindow_->KeepAboveOwner();
  };
}

// Creates the widgets without captions; ApplyLanguage fills them in later through the pointers and
// the names stored in buttons_.
void TMainWindow::BuildWindow() {
  setObjectName(QStringLiteral("prog"));
  // Assigned before SetTitle is called, since the title reaches the window only through this
  // handler.
  prog_->OnSetTitle = [this](const std::string& title) { setWindowTitle(gui::ToQ(title)); };
  prog_->SetTitle();
  setAcceptDrops(true);
  setMinimumSize(900, 300);
  resize(1212, 694);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centres the designed size on the free area of the primary screen. For an area of 1920 x 1040
    // at the origin the centre is (959, 519), less half the size (606, 347), which gives (353,
    // 172). A stored placement can still replace this when settings load.
    move(area.center() - QPoint(width() / 2, height() / 2));
  }

  splitter_ = new TSplitterPanel;
  splitter_->setObjectName(QStringLiteral("sp_client"));
  setCentralWidget(splitter_);
  // The splitter has not been laid out yet, so it is given the designed width by hand; position
  // 800 below is then set within 1212 and not within some default size.
  splitter_->resize(1212, 694);
  TSplitterPanelSide* left = splitter_->GetSide(0);
  TSplitterPanelSide* right = splitter_->GetSide(1);
  // Side 0 holds the list and side 1 the options. The two minimum widths add up to 600 + 250 =
  // 850, which fits into the window's minimum of 900 with room for the splitter bar; raise that
  // minimum too when raising these.
  gui::Props(left).SetMinWidth(600);
  gui::Props(right).SetMinWidth(250);
  splitter_->SetSplitterPosition(800);
  splitter_->SetResizeBehavior(rbFixedSideB);

  // Left: the count, the list, the buttons below it.
  filesLabel_ = BoldLabel(left);
  filesLabel_->setObjectName(QStringLiteral("la_files"));
  Place(filesLabel_, gui::TAlign::alTop, 10, 10, 10, 7).SetAutoSize(true);
  auto* filesBottom = filesBottom_ = new TRawPanel(left);
  filesBottom->setObjectName(QStringLiteral("pa_files_bottom"));
  Place(filesBottom, gui::TAlign::alBottom, 0, 0, 0, 0).SetAutoSize(true);
  // The names double as keys of buttons_, by which the list view gets its buttons and
  // ApplyLanguage finds them for the caption. A new entry needs a caption there, or the button
  // stays blank.
  const struct {
    const char* name;
    int left, right;
  } leftButtons[] = {{"bt_addfiles", 10, 7}, {"bt_searchdir", 7, 7}, {"bt_removeall", 7, 5}};
  for (const auto& b : leftButtons) {
    auto* button = new QPushButton(filesBottom);
    button->setObjectName(QString::fromLatin1(b.name));
    gui::TLayoutProps& p = Place(button, gui::TAlign::alLeft, b.left, 7, b.right, 10);
    p.SetAutoSize(true);
    p.SetMinWidth(100);
    buttons_[b.name] = button;
  }
  listView_ = new TFileListWidget(*list_, left);
  listView_->setObjectName(QStringLiteral("lv_files"));
  Place(listView_, gui::TAlign::alClient, 10, 0, 7, 0);
  listView_->OnSelectionChange = [this] { RefreshFileCount(); };
  listView_->ShowPopUpMenuRemoveBinaryFiles = true;
  listView_->SetShowStandardPopUpMenu(true);
  listView_->OpenWithDefaultProgram = app_detail::OpenWithDefaultProgram;
  // The menu's list-file commands are the window's own.
  listView_->HandlesPopupCommand = [](std::int32_t command) {
    return command == TFileListWidget::pmImport || command == TFileListWidget::pmExport;
  };
  listView_->OnPopupCommand = [this](std::int32_t command) {
    if (running_) return;
    switch (command) {
      case TFileListWidget::pmImport: ImportFileListDialog(); break;
      case TFileListWidget::pmExport: ExportFileListDialog(); break;
      default: break;
    }
  };
  // The buttons and the list's menu items run the list's own commands (BuildMenus binds the
  // items).
  listView_->ButtonAddFiles = buttons_["bt_addfiles"];
  listView_->ButtonSearchFolder = buttons_["bt_searchdir"];
  listView_->ButtonRemoveAll = buttons_["bt_removeall"];
  // The text shown is read from the list's ExportFailure; the string passed to the handler is not
  // used.
  listView_->OnExportFailed = [this](const std::string&) { MessageForm(Lang(1), list_->ExportFailure(), Lang(241)); };

  // Right: the heading, the option tabs, the storage panel and the Convert button.
  changesLabel_ = BoldLabel(right);
  changesLabel_->setObjectName(QStringLiteral("la_changes"));
  Place(changesLabel_, gui::TAlign::alTop, 7, 10, 10, 5).SetAutoSize(true);
  auto* actionsBottom = actionsBottom_ = new TRawPanel(right);
  actionsBottom->setObjectName(QStringLiteral("pa_actions_bottom"));
  Place(actionsBottom, gui::TAlign::alBottom, 0, 0, 0, 0).SetAutoSize(true);
  convertButton_ = new QPushButton(actionsBottom);
  convertButton_->setObjectName(QStringLiteral("bt_convert"));
  {
    gui::TLayoutProps& p = Place(convertButton_, gui::TAlign::alRight, 10, 7, 10, 10);
    p.SetAutoSize(true);
    p.SetMinWidth(100);
  }
  buttons_["bt_convert"] = convertButton_;
  QObject::connect(convertButton_, &QPushButton::clicked, this, [this] { Convert(); });
  auto* actionsClient = new TRawPanel(right);
  actionsClient->setObjectName(QStringLiteral("pa_actions_client"));
  Place(actionsClient, gui::TAlign::alClient, 0, 0, 0, 0);

  storage_ = new TCollapsiblePanel(actionsClient);
  storage_->setObjectName(QStringLiteral("pa_storage"));
  Place(storage_, gui::TAlign::alBottom, 0, 5, 0, 0).SetAutoSize(true);
  storage_->SetCaptionBorderSpacingLeft(7);
  storage_->SetCaptionBorderSpacingRight(10);
  storage_->SetCaptionBorderSpacingTop(5);
  storage_->SetCaptionBorderSpacingBottom(3);
  storage_->SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  saveView_ = new TSaveSettingsWidget(*save_, storage_->GetContentTab());
  saveView_->setObjectName(QStringLiteral("SSC"));
  Place(saveView_, gui::TAlign::alTop, 7, 2, 10, 0).SetAutoSize(true);
  // On cancel the handler returns false and leaves chosen untouched, so the folder in use stays.
  saveView_->OnChooseFolder = [](const std::string& current, std::string& chosen) {
    TDirSelectDialogSpr dialog;
    dialog.InitialDir = current;
    if (!dialog.Execute()) return false;
    chosen = dialog.SelectedDir;
    return true;
  };

  // The option tabs scroll when they are opened beyond the room left above the storage panel.
  auto* scroller = new TScroller(actionsClient);
  Place(scroller, gui::TAlign::alClient, 0, 0, 0, 0);
  optionsView_ = new TSettingsContainerWidget(*options_, scroller->Host());
  optionsView_->setObjectName(QStringLiteral("SC"));
  Place(optionsView_, gui::TAlign::alTop, 7, 0, 10, 0).SetAutoSize(true);
  // Opening or closing a tab changes the height of this view, and the scroller has to learn of it
  // each time to fit its range. The scroller is captured as a pointer and is a child of the same
  // panel tree.
  optionsView_->OnResize = [scroller](QObject*) { scroller->FitLater(); };
  // These three hooks let the option tabs use the code page chooser without knowing its class:
  // Create makes it and reports the user's choice, Update shows a stored value, and
  // LanguageChanged renews its texts.
  optionsView_->CodePageChooser.Create = [](TSettingsContainerWidget& view, std::int32_t controlId, QWidget* parent) {
    auto* chooser = new TCodePageComboBoxWithDialogSpr(parent);
    if (const TSettingsContainerControl* row = view.Container().FindControl(controlId)) {
      // Both entries are optional and count as off when absent. Options holding just {1} gives
      // autoDetect true and keep false.
      const bool autoDetect = row->Options.size() > 0 && row->Options[0] != 0;
      const bool keep = row->Options.size() > 1 && row->Options[1] != 0;
      chooser->SetShowItems(autoDetect, keep);
    }
    TSettingsContainerWidget* owner = &view;
    // The pointers are captured by value because the local names are gone when the handler runs.
    // The choice is passed on in both forms, as the string id and as the number.
    chooser->OnChange = [owner, chooser, controlId](QObject*) {
      (void)owner->UserValue(controlId, chooser->CodePageAsStrId(), chooser->CodePage());
    };
    return static_cast<QWidget*>(chooser);
  };
  optionsView_->CodePageChooser.Update = [](QWidget* control, const TSettingsContainerControl& row) {
    // The hook receives a plain QWidget; the cast makes sure that a control of another class is
    // passed over.
    if (auto* chooser = dynamic_cast<TCodePageComboBoxWithDialogSpr*>(control)) chooser->SetCodePage(row.ValueInt);
  };
  optionsView_->CodePageChooser.LanguageChanged = [](QWidget* control, TLanguageId) {
    if (auto* chooser = dynamic_cast<TCodePageComboBoxWithDialogSpr*>(control)) chooser->SetLanguage();
  };
}

// Creates an item without text and registers it under its name, by which ApplyLanguage captions it
// and SetCommandsEnabled switches it. A null slot means that the caller or the list view connects
// the item. Names have to be unique: a second item of the same name takes the place of the first
// in actions_, and the first is then neither captioned nor switched.
QAction* TMainWindow::AddAction(QMenu* menu, const std::string& name, const QKeySequence& shortcut,
                                void (TMainWindow::*slot)()) {
  QAction* action = menu->addAction(QString());
  action->setObjectName(gui::ToQ(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  if (slot != nullptr) QObject::connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
  actions_[name] = action;
  return action;
}

// Needs the list view of BuildWindow, since the items for adding, removing, importing and
// exporting are handed to it and bound there.
void TMainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QString());
  file->setObjectName(QStringLiteral("m_file"));
  menus_["m_file"] = file;
  AddAction(file, "m_convert", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TMainWindow::Convert);
  file->addSeparator();
  // The list's commands: the list binds their items.
  listView_->MenuItemAddFiles = AddAction(file, "m_addfiles", QKeySequence(Qt::CTRL | Qt::Key_O), nullptr);
  listView_->MenuItemSearchFolder = AddAction(file, "m_searchdir", QKeySequence(Qt::CTRL | Qt::Key_D), nullptr);
  file->addSeparator();
  listView_->MenuItemRemoveSelected = AddAction(file, "m_removeselected", {}, nullptr);
  listView_->MenuItemRemoveNotSelected = AddAction(file, "m_removenotselected", {}, nullptr);
  listView_->MenuItemRemoveAll =
      AddAction(file, "m_removeall", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), nullptr);
  file->addSeparator();
  listView_->MenuItemImport = AddAction(file, "m_importfilelist", QKeySequence(Qt::CTRL | Qt::Key_I), nullptr);
  listView_->MenuItemExport = AddAction(file, "m_exportfilelist", QKeySequence(Qt::CTRL | Qt::Key_E), nullptr);
  file->addSeparator();
  QAction* exit = AddAction(file, "m_exit", QKeySequence(Qt::Key_Escape), nullptr);
  // Goes through close(), so leaving by the menu or by Escape passes closeEvent with its saving
  // and its tray check. The connection is made here because close() returns a bool and does not
  // fit the slot type of AddAction.
  QObject::connect(exit, &QAction::triggered, this, [this] { close(); });
  QMenu* settings = menuBar()->addMenu(QString());
  settings->setObjectName(QStringLiteral("m_settings"));
  menus_["m_settings"] = settings;
  // The settings window at a page: the custom tabs, system integration, storage.
  const auto page = [this, settings](const std::string& name, std::int32_t number) {
    QAction* item = AddAction(settings, name, {}, nullptr);
    // The page number is captured by value, so each item keeps its own. The running_ test is made
    // at the click, not when the menu is built.
    QObject::connect(item, &QAction::triggered, this, [this, number] {
      if (!running_) settingsWindow_->ShowSettingsDialog(number);
    });
  };
  // The index serves as page number and as part of the name: tab 2 becomes "m_settings_tab2" and
  // opens page 2. ApplyLanguage puts the same names together to set the captions.
  for (std::int32_t i = 0; i < settings_->CustomTabCount(); ++i) page("m_settings_tab" + std::to_string(i), i);
  settings->addSeparator();
  // At most one of the two names is registered, depending on whether the folder entry is offered
  // too. The item leads to the same page as the system integration item below it.
  if (settings_->TabFileAssociations)
    page(settings_->TabContextMenu ? "m_settings_filefolderassociations" : "m_settings_fileassociations",
         kSoPageSystemIntegration);
  page("m_settings_systemintegeration", kSoPageSystemIntegration);
  settings->addSeparator();
  BuildLanguageMenu(settings);
  settings->addSeparator();
  page("m_settings_save", kSoPageSaveSettings);
  AddAction(settings, "m_settings_reset", {}, &TMainWindow::ResetSettings);
  QMenu* tools = menuBar()->addMenu(QString());
  tools->setObjectName(QStringLiteral("m_tools"));
  menus_["m_tools"] = tools;
  AddAction(tools, "m_tools_charmap", QKeySequence(Qt::CTRL | Qt::Key_M), &TMainWindow::ShowCharMap);
  // The program object's menus follow the window's own.
  QMenu* info = menuBar()->addMenu(QString());
  info->setObjectName(QStringLiteral("m_info"));
  menus_["m_info"] = info;
  AddAction(info, "m_info0", QKeySequence(Qt::Key_F1), &TMainWindow::ShowInfo);
  // The referral is passed as a function because it contains the language, which Start sets only
  // later and the user can change at any time.
  webMenu_ = new TWebMenu(info, [this] { return Referral('m'); });
  // F10 opens the first menu, as in other desktop programs (Alt alone selects it).
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  QObject::connect(menuKey, &QShortcut::activated, this, [this] { OpenFirstMenu(); });
}

// Opens the first menu that is visible and enabled and selects its first usable item, so that the
// arrow keys and Enter work at once. Activating the menu on the bar opens it but selects nothing
// in it, hence the inner loop.
void TMainWindow::OpenFirstMenu() {
  QMenuBar* bar = menuBar();
  // F10 is a shortcut of its own and not among the actions that SetCommandsEnabled switches off,
  // so the state of the bar is tested here.
  if (!bar->isEnabled()) return;  // a conversion runs
  for (QAction* menu : bar->actions()) {
    if (!menu->isVisible() || !menu->isEnabled() || menu->isSeparator()) continue;
    bar->setActiveAction(menu);
    if (QMenu* popup = menu->menu())
      for (QAction* item : popup->actions())
        if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
          popup->setActiveAction(item);
          break;
        }
    return;
  }
}

// The letter tells where a link was followed: 'm' for the web menu, 'h' for the info dialog, 'e'
// for the settings object and 'w' for links in the settings containers. Language and program
// version go in as well, so callers have to fetch the text again after a change of language.
std::string TMainWindow::Referral(char letter) const {
  return GetReferral(prog_->ProgID, letter, CurrentLanguageId(), prog_->ProgVersionAsYYMMDD());
}

// Replaces the profile items at the end of the settings menu, which BuildMenus must have created.
// The divider is kept in profileItems_ with them, so it goes when they go, and with no profiles
// not even the divider remains.
void TMainWindow::BuildProfilesMenu() {
  QMenu* settings = menus_["m_settings"];
  // removeAction only takes the item out of the menu and does not free it, so it is deleted as
  // well. The list is cleared afterwards because it still holds the dead pointers.
  for (QAction* item : profileItems_) {
    settings->removeAction(item);
    delete item;
  }
  profileItems_.clear();
  TStrArray names;
  settings_->GetProfileNames(true, true, names);
  if (names.empty()) return;
  QAction* divider = settings->addSeparator();
  divider->setObjectName(QStringLiteral("m_settings_profiles_divider"));
  profileItems_.push_back(divider);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The name as it stands: "&" is no mnemonic, and a tab would start the shortcut column.
    QString caption = gui::ToQ(names[i]);
    // A profile called "R&D" followed by a tab and "new" becomes "R&&D new", which the menu shows
    // as "R&D new". Only the caption is changed; loading uses the real name.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    caption.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QAction* item = settings->addAction(caption);
    item->setObjectName(gui::ToQ("m_settings_profiles_" + std::to_string(i)));
    // A copy for the handler, as names ends with this method. The profile is found by its name, so
    // the number in the object name has no part in loading it.
    const std::string name = names[i];
    // Profile items are not in actions_ and are not switched off one by one during a conversion,
    // so the handler tests running_ itself.
    QObject::connect(item, &QAction::triggered, this, [this, name] {
      if (!running_) (void)settings_->LoadProfile(name, true);
    });
    profileItems_.push_back(item);
  }
}

void TMainWindow::ShowInfo() {
  info_->ShowPage(kInfoPageIntroduction);
}

void TMainWindow::ResetSettings() {
  if (!running_) settings_->ResetSettings(true);
}

// Walks the language list in its own order and offers only the languages that the settings object
// contains. Each item carries the language id as its data, which ApplyLanguage compares with the
// current language to set the check mark.
void TMainWindow::BuildLanguageMenu(QMenu* parent) {
  QMenu* menu = parent->addMenu(QString());
  menu->setObjectName(QStringLiteral("m_settings_language"));
  menus_["m_settings_language"] = menu;
  // An action group is exclusive by default, so checking one language clears the mark of the one
  // before.
  languageGroup_ = new QActionGroup(menu);
  for (std::int32_t p = 0; p < kLanguageListLength; ++p) {
    const auto position = static_cast<TLanguages>(p);
    if (!settings_->Languages.Contains(position)) continue;
    const TLanguageId id = LanguageIdAtListPosition(position);
    QAction* action = menu->addAction(gui::ToQ(LanguageNameAtListPosition(position)));
    action->setObjectName(gui::ToQ("m_language_" + LanguageIdToIsoCode(id)));
    action->setCheckable(true);
    action->setData(id);
    languageGroup_->addAction(action);
    actions_["m_language_" + LanguageIdToIsoCode(id)] = action;
    QObject::connect(action, &QAction::triggered, this, [this, id] { SetLanguage(id); });
  }
  menu->addSeparator();
  QAction* save = AddAction(menu, "m_settings_savelanguage", {}, nullptr);
  QObject::connect(save, &QAction::triggered, this, [this] { (void)settings_->SaveLanguageFile(true); });
  // The language page of the settings window.
  QAction* page = AddAction(menu, "m_settings_languagepage", {}, nullptr);
  QObject::connect(page, &QAction::triggered, this, [this] {
    if (!running_) settingsWindow_->ShowSettingsDialog(kSoPageLanguage);
  });
}

// Returns null for an unknown name. Looking it up with [] instead would add a null entry to the
// map, and SetCommandsEnabled calls through each entry without a test.
QAction* TMainWindow::Action(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QPushButton* TMainWindow::Button(const std::string& name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

// Hands over the system language in two forms, such as "de_AT" with its country and plain "de".
// The choice itself is made by the program object's InitLanguage.
TLanguageId TMainWindow::StartLanguage() const {
  const QLocale system = QLocale::system();
  return prog_->InitLanguage(system.name().toStdString(), QLocale::languageToCode(system.language()).toStdString());
}

// The order matters: the texts are loaded first, then the settings object and its containers
// change over, and ApplyLanguage comes last because it reads the captions from the texts in force.
// Texts already loaded for this language are not read again.
void TMainWindow::SetLanguage(TLanguageId id) {
  prog_->SetLanguage(id);
  if (CurrentLanguageId() != id) LoadLanguage(id);
  (void)UseQtTranslations(*qtTexts_, id);
  settings_->SetLanguage(id);
  settings_->SetContainersLanguage(id);
  UpdateConverterSettings(*engine_, *options_);
  ApplyLanguage();
}

// Called once the window is built. Language comes first, because the archive warning and the
// settings already need texts; then the settings are read, then the program object handles the
// remaining parameters, and only then are the tray icon made and the captions set.
void TMainWindow::Start(const TStrArray& parameters) {
  // "-hide" and "-tray" (their switches are off here) keep the window and the splash away.
  // The tray options are the program object's and those given to the window, together.
  const std::pair<bool THvnProgObj::*, bool TTrayOptions::*> trayOptions[] = {
      {&THvnProgObj::EnableParameterTray, &TTrayOptions::EnableParameterTray},
      {&THvnProgObj::TrayMinimizeToTrayIcon, &TTrayOptions::MinimizeToTrayIcon},
      {&THvnProgObj::TrayCloseToTrayIcon, &TTrayOptions::CloseToTrayIcon},
      {&THvnProgObj::TrayIconAlwaysVisible, &TTrayOptions::IconAlwaysVisible},
      {&THvnProgObj::TrayShowOptionActive, &TTrayOptions::ShowOptionActive},
      {&THvnProgObj::TrayStateOptionActive, &TTrayOptions::StateOptionActive},
      {&THvnProgObj::SettingsTabTrayOnMinimizing, &TTrayOptions::SettingsTabTrayOnMinimizing},
      {&THvnProgObj::SettingsTabTrayOnClosing, &TTrayOptions::SettingsTabTrayOnClosing}};
  // The assignment runs from right to left: the two values are combined with "or" and the result
  // is stored on both sides. An option set only on the window is then on in the program object
  // too; one that is off on both stays off. Nothing is ever switched off here.
  for (const auto& [own, window] : trayOptions)
    TrayOptions.*window = prog_.get()->*own = prog_.get()->*own || TrayOptions.*window;
  prog_->ApplyWindowSwitches(parameters);
  // Read after ApplyWindowSwitches, which is what looks at the parameters.
  TrayOptions.TrayParameterHonoured = prog_->TrayParameterHonoured();
  const TLanguageId language = StartLanguage();
  if (CurrentLanguageId() != language) LoadLanguage(language);
  (void)UseQtTranslations(*qtTexts_, language);
  // StartedFromArchive, when it is set, replaces the built-in test; an empty function falls back
  // to IsStartedFromZip.
  if (ShowWarningIfAppIsNotExtracted && (StartedFromArchive ? StartedFromArchive() : IsStartedFromZip())) {
    gui::TReadingOrder<QMessageBox> warning(QMessageBox::Warning, gui::ToQ(Lang(3)), gui::ToQ(Lang(1052)), QMessageBox::Ok, this);
    warning.button(QMessageBox::Ok)->setText(gui::ToQ(Lang(241)));
    // The box appears before ApplyLanguage has run, so it gets its direction here.
    if (IsRightToLeftLanguage(language)) warning.setLayoutDirection(Qt::RightToLeft);
    // The hook is called before exec, because exec returns only when the box has been closed.
    if (RunTimeFormHook) RunTimeFormHook(warning);
    warning.exec();
  }
  // The objects know their language before StartUp reads the settings into them.
  settings_->SetLanguage(language);
  list_->SetLanguage(language);
  options_->SetLanguage(language);
  save_->SetLanguage(language);
  (void)settings_->StartUp(parameters);
  // StartUp may have loaded other option values, so the engine is given the whole set again.
  UpdateConverterSettings(*engine_, *options_);
  // positionRestored_ is set by LoadWindowPlacement while StartUp reads the settings. A window put
  // back at its stored place keeps the size it was left with.
  if (!positionRestored_) {
    // The large-screen limit (off here).
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the default QSize is used, which is -1 x -1 and not zero.
    const QSize virtualSize = screen != nullptr ? screen->virtualSize() : QSize();
    std::int32_t w = width(), h = height();
    prog_->LimitToBigScreen(virtualSize.width(), virtualSize.height(), w, h);
    if (w != width() || h != height()) resize(w, h);
  }
  if (OnStartSettingsLoaded) OnStartSettingsLoaded();
  // Settings files were read by the settings object; the program object sorts the rest.
  (void)prog_->Start(parameters);
  BuildProfilesMenu();
  // Waits until the settings are loaded and the tray options combined, and makes the icon at most
  // once. It comes before ApplyLanguage, which gives the icon's menu its texts and direction.
  if (tray_ == nullptr && TrayIconWanted(TrayOptions)) tray_ = new TTrayIcon(this, TrayOptions);
  ApplyLanguage();
}

// Sets the window's texts anew from the loaded language; Start and SetLanguage call it once that
// language is in force. It can be repeated at will. The names looked up with [] are those that
// BuildWindow and BuildMenus register in any case; optional items go through Action and its null
// result.
void TMainWindow::ApplyLanguage() {
  const auto dots = [](int id) { return Lang(id) + "..."; };
  prog_->SetTitle();
  menus_["m_file"]->setTitle(gui::ToQ(Lang(10)));
  menus_["m_tools"]->setTitle(gui::ToQ(Lang(974)));
  menus_["m_settings"]->setTitle(gui::ToQ(Lang(12)));
  menus_["m_settings_language"]->setTitle(gui::ToQ(Lang(978)));
  actions_["m_settings_savelanguage"]->setText(gui::ToQ(Lang(989)));
  actions_["m_settings_reset"]->setText(gui::ToQ(Lang(1000)));
  actions_["m_settings_languagepage"]->setText(gui::ToQ(dots(978)));
  actions_["m_settings_save"]->setText(gui::ToQ(dots(990)));
  actions_["m_settings_systemintegeration"]->setText(gui::ToQ(Lang(930)));
  for (const auto& [name, text] : {std::pair<const char*, int>{"m_settings_filefolderassociations", 932},
                                   {"m_settings_fileassociations", 933}})
    if (QAction* item = Action(name)) item->setText(gui::ToQ(Lang(text)));
  for (std::int32_t i = 0; i < settings_->CustomTabCount(); ++i) {
    std::string caption;
    settings_->GetCustomTabCaption(i, caption);
    if (QAction* item = Action("m_settings_tab" + std::to_string(i))) item->setText(gui::ToQ(caption));
  }
  {
    QString infoTitle = gui::ToQ(Lang(975));
    // In this title an "&" is meant as a character and is doubled so that it shows. The other
    // titles go in unchanged, so an "&" there marks the mnemonic.
    infoTitle.replace(QLatin1Char('&'), QStringLiteral("&&"));
    menus_["m_info"]->setTitle(infoTitle);
  }
  actions_["m_info0"]->setText(gui::ToQ(Lang(1010)));
  const TLanguageId language = CurrentLanguageId();
  // Links into the program's web domain carry the referral text of their place.
  const std::string& domain = webMenu_->Site.DomainWord;
  info_->ProgWebsite = prog_->ProgWebsite(language);
  info_->ProgURLRef = Referral('h');
  info_->ProgURLPart = domain;
  settings_->ProgURLRef = Referral('e');
  settings_->SetContainerLinkAppendix(Referral('w'), domain);
  webMenu_->ApplyLanguage(language);
  if (tray_ != nullptr) tray_->ApplyLanguage();
  info_->SetLanguage(language);
  // Marks the current language even when the change did not come from this menu. setChecked does
  // not emit triggered, so this does not call SetLanguage again.
  for (QAction* action : languageGroup_->actions()) action->setChecked(action->data().toInt() == language);
  const std::pair<const char*, std::string> captions[] = {
      {"m_convert", Lang(273)},          {"m_addfiles", dots(674)},       {"m_searchdir", dots(681)},
      {"m_removeselected", Lang(71)},    {"m_removenotselected", Lang(72)}, {"m_removeall", Lang(59)},
      {"m_importfilelist", dots(323)},   {"m_exportfilelist", dots(324)},  {"m_exit", Lang(280)},
      {"m_tools_charmap", Lang(422)}};
  for (const auto& [name, text] : captions) actions_[name]->setText(gui::ToQ(text));
  buttons_["bt_addfiles"]->setText(gui::ToQ(dots(674)));
  buttons_["bt_searchdir"]->setText(gui::ToQ(dots(681)));
  buttons_["bt_removeall"]->setText(gui::ToQ(Lang(58)));
  convertButton_->setText(gui::ToQ(Lang(272)));
  changesLabel_->setText(gui::ToQ(Lang(77)));
  storage_->SetCaption(Lang(283));
  list_->SetColumnCaption(flvColPath, 0, Lang(302));
  list_->SetColumnCaption(flvColCustomDynamicContent, 0, Lang(303));
  listView_->SetPopupCaptions();
  // The caption of the list starts with a text of the language, so it is put together again here.
  RefreshFileCount();
  // Right to left: the splitter swaps its sides and the panels of both sides mirror their
  // children; the option tabs mirror themselves, so nothing above them flips all levels.
  for (gui::TWinControl* panel : {static_cast<gui::TWinControl*>(splitter_),
                                  static_cast<gui::TWinControl*>(splitter_->GetSide(0)),
                                  static_cast<gui::TWinControl*>(splitter_->GetSide(1)),
                                  static_cast<gui::TWinControl*>(filesBottom_),
                                  static_cast<gui::TWinControl*>(actionsBottom_)})
    (void)ApplyLanguageDirection(*panel, language, false);
  // Menus are windows of their own and take no direction from the window: each drop-down,
  // popup and the tray's menu gets it here, so that it is mirrored before it first opens
  // and whichever way it is opened.
  const Qt::LayoutDirection direction = IsRightToLeftLanguage(language) ? Qt::RightToLeft : Qt::LeftToRight;
  menuBar()->setLayoutDirection(direction);
  for (QMenu* menu : findChildren<QMenu*>()) menu->setLayoutDirection(direction);
  if (tray_ != nullptr) tray_->Menu()->setLayoutDirection(direction);
  // Texts of the new language may take more or fewer lines (a link wraps or no longer
  // does): the option tabs are laid out again from the innermost panel outwards, so that
  // no row keeps the height of the old text.
  const QList<QWidget*> panels = optionsView_->findChildren<QWidget*>();
  // findChildren lists a parent ahead of its own children, so walking the list backwards reaches
  // the inner panels first.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if (auto* panel = dynamic_cast<gui::TWinControl*>(*it)) panel->AlignControls();
  optionsView_->AlignControls();
  gui::InvalidatePreferredSize(optionsView_);
  NameControlsByPurpose();
}

void TMainWindow::NameControlsByPurpose() {
  // The option tabs and the storage options show short captions that repeat ("Read as",
  // "Options", "..."): screen readers name each control by what it is for.
  const auto button = [](QWidget* control, int name, int description) {
    // A control may be missing, for instance a tab without an option button, and is then passed
    // over.
    if (control == nullptr) return;
    control->setAccessibleName(gui::ToQ(Lang(name)));
    control->setAccessibleDescription(gui::ToQ(Lang(description)));
  };
  const std::pair<std::int32_t, int> lists[] = {{kCtrlReadLineBreak, 1200},
                                                {kCtrlWriteLineBreak, 1201},
                                                {kCtrlReadCodePage, 1202},
                                                {kCtrlWriteCodePage, 1203}};
  for (const auto& [id, name] : lists) {
    QWidget* field = optionsView_->RowControl(id);
    if (field == nullptr) continue;
    while (field->focusProxy() != nullptr) field = field->focusProxy();
    // A row's control may hand its focus on to an inner field. The name goes to the widget at the
    // end of that chain, because that is the one announced when it gets the focus.
    gui::NameField(field, gui::ToQ(Lang(name)));
  }
  // A code page row has two controls to name, the field and the button beside it that opens the
  // dialog. The field for reading was given text 1202 above; its button gets 1206.
  for (const auto& [id, name] : {std::pair<std::int32_t, int>{kCtrlReadCodePage, 1206}, {kCtrlWriteCodePage, 1207}})
    if (auto* chooser = dynamic_cast<TCodePageComboBoxWithDialogSpr*>(optionsView_->RowControl(id)))
      button(chooser->Button(), name, 1210);
  button(optionsView_->TabOptionButton(kTabLineBreaks), 1204, 1209);
  button(optionsView_->TabOptionButton(kTabEncoding), 1205, 1209);
  button(saveView_->FolderButton(), 1208, 1211);
}

// Writes the section that LoadWindowPlacement reads back; the key names have to stay the same in
// both.
void TMainWindow::SaveWindowPlacement(TDocINI& document) const {
  constexpr std::string_view kSection = "windowsize";
  // When default values are to be left out and the window is in its normal state, the "maximized"
  // key is not written at all. Loading then takes false for the missing key, which comes to the
  // same.
  const bool maximized = isMaximized();
  if (!settings_->SaveNoDefaultValues || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) != 0)
    document.SetBool(kSection, "maximized", maximized);
  // A maximised window stores its normal placement.
  const QRect normal = maximized ? normalGeometry() : QRect(pos(), size());
  // For a window that is not maximised these are pos() and size(), the very values that move() and
  // resize() take when the placement is loaded.
  document.SetInt(kSection, "top", normal.top());
  document.SetInt(kSection, "left", normal.left());
  document.SetInt(kSection, "width", normal.width());
  document.SetInt(kSection, "height", normal.height());
  settings_->SaveWindowLayout(document);
}

// Each of the four numbers may be missing or be dropped on its own by the checks below. A dropped
// width or height leaves the present one in force, while a position is used only if both its parts
// survive.
void TMainWindow::LoadWindowPlacement(const TDocINI& document) {
  // With the setting off nothing is restored, not even the layout values read at the end of this
  // method.
  if (!settings_->SaveWindowSize()) return;
  constexpr std::string_view kSection = "windowsize";
  std::optional<int> top, left, width, height;
  // A missing key leaves the value empty, which keeps it apart from a stored 0.
  const auto read = [&](std::string_view key, std::optional<int>& into) {
    std::int32_t value = 0;
    if (document.TryGetInt(kSection, key, value)) into = value;
  };
  read("top", top);
  read("left", left);
  read("width", width);
  read("height", height);
  const bool maximized = document.GetBool(kSection, "maximized", false);
  if (width && *width < 250) width.reset();
  if (height && *height < 250) height.reset();
  // A top above the screen would put the title bar out of reach, so no negative value is accepted
  // here.
  if (top && *top < 0) top.reset();
  // A window may stick out on the left as long as 100 pixels remain visible. Left -500 with width
  // 550 leaves 50 and is dropped; left -100 with width 1212 leaves 1112 and is kept. The width
  // must have been checked before, since a dropped one is replaced by the present width.
  if (left && *left < 0 && *left + width.value_or(this->width()) < 100) left.reset();
  // Off every screen: keep the designed place.
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() == 1) {
    // At least 90 pixels have to remain below the top edge and 50 to the right of the left edge.
    // On a screen 1080 high a top of 990 is kept and 991 is dropped.
    if (top && screens[0]->geometry().height() < *top + 90) top.reset();
    if (left && screens[0]->availableGeometry().width() < *left + 50) left.reset();
  } else if (screens.size() > 1) {
    // Several screens are treated as a row starting at 0, in the order Qt lists them, and the
    // first whose running total exceeds left supplies the height. With 1920 x 1080 and 2560 x
    // 1440, left 2000 lies beyond 1920 but within 4480, so h is 1440 and a top up to 1350 is kept.
    // If left is missing or beyond all of them, h stays 0 and top is dropped too.
    int total = 0, h = 0;
    bool found = false;
    for (QScreen* screen : screens) {
      total += screen->geometry().width();
      if (!found && left && total > *left) {
        h = screen->geometry().height();
        found = true;
      }
    }
    if (top && h < *top + 90) top.reset();
    if (left && total < *left + 50) left.reset();
  }
  if (width || height) resize(width.value_or(this->width()), height.value_or(this->height()));
  // Half a position is of no use, so the window moves only when both parts are left.
  // positionRestored_ then keeps Start from limiting the size.
  if (top && left) {
    move(*left, *top);
    positionRestored_ = true;
  }
  // Set as soon as a size or a full position was applied, and not cleared by a later load that
  // brings nothing. It keeps PlaceWindowAtFirstStart from overriding the stored placement.
  placementRestored_ = placementRestored_ || width || height || (top && left);
  if (maximized) {
    // Without a stored position the normal window is centred first, so that it has a sensible
    // place to return to from maximised. On an area 1920 wide a width of 1212 leaves 354 on each
    // side; on one 1000 wide the result of -106 becomes 0, which keeps the left edge on the
    // screen.
    if (!top || !left) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + std::max(0, (area.width() - this->width()) / 2),
             area.top() + std::max(0, (area.height() - this->height()) / 2));
      }
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // Makes showEvent ask for the maximised state once more when the window first appears.
    maximizeOnShow_ = true;
  }
  settings_->LoadWindowLayout(document);
}

// Meant for a start without stored placement, so it has to be called after the settings were
// loaded; before that placementRestored_ is still false. A result that is neither move nor
// maximise leaves the window where it is.
void TMainWindow::PlaceWindowAtFirstStart() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!prog_->EnableAutoMaximizeIfProgIsTooBigForScreen || placementRestored_ || isMaximized() || screen == nullptr)
    return;
  const TFirstStartPlacement place = PlaceAtFirstStart(size(), screen->availableGeometry(), screen->geometry(),
                                                       static_cast<int>(QGuiApplication::screens().size()));
  if (place.Kind == TFirstStartPlacement::fspMove) {
    move(place.Position);
  } else if (place.Kind == TFirstStartPlacement::fspMaximize) {
    setWindowState(windowState() | Qt::WindowMaximized);
    maximizeOnShow_ = true;
  }
}

// With 12 files the count reads " (12)" while none or one is selected and " (3/12)" with three
// selected; an empty list shows the bare text. The list view is tested for null because the
// handler that calls this is installed before the view exists.
void TMainWindow::RefreshFileCount() {
  const std::int32_t n = list_->GetFileCount();
  std::string caption = Lang(11);
  if (n > 0) {
    const std::int32_t s = listView_ != nullptr ? listView_->SelectedCount() : 0;
    caption += s < 2 ? " (" + std::to_string(n) + ")" : " (" + std::to_string(s) + "/" + std::to_string(n) + ")";
  }
  filesLabel_->setText(gui::ToQ(caption));
}

// Gives the text of the "New Path" column: empty for an invalid index, and Lang(8) when no target
// name can be formed.
std::string TMainWindow::TargetPathOf(std::int64_t index) const {
  if (!list_->IsValidIndex(index)) return {};
  // The save settings hold the number and count of the file they are asked about, so both are set
  // right before each call. Numbers start at 1: index 0 is file 1. The method is const, yet it
  // does change the object behind save_.
  save_->FileInfoFileNumber = static_cast<std::int32_t>(index + 1);
  save_->FileInfoFileCount = list_->GetFileCount();
  std::string target;
  if (!save_->GetTargetFileName(list_->GetItemFileName(index), target, false)) return Lang(8);
  return target;
}

// Called in pairs around a conversion. The actions are switched one by one in addition to the menu
// bar, so that their shortcuts do not fire either.
void TMainWindow::SetCommandsEnabled(bool enabled) {
  for (auto& [name, action] : actions_) action->setEnabled(enabled);
  menuBar()->setEnabled(enabled);
  if (centralWidget() != nullptr) centralWidget()->setEnabled(enabled);
  setAcceptDrops(enabled);
  // The settings window has no widget of its own until it is first opened, hence the null test.
  if (settingsWindow_->Window() != nullptr) settingsWindow_->Window()->setEnabled(enabled);
}

// Checks and questions come before anything is changed, so each return here leaves the window as
// it was.
void TMainWindow::Convert() {
  if (running_) return;
  if (list_->GetFileCount() == 0) {
    MessageForm(Lang(1), Lang(1152), Lang(241));
    return;
  }
  if (options_->GetTabActiveCount() == 0) {
    MessageForm(Lang(1), Lang(1153) + "\r\n\r\n" + Lang(1154), Lang(241));
    return;
  }
  const std::int32_t selected = listView_->SelectedCount();
  bool onlySelected = false;
  // The question makes sense only for a real part of the list: 3 of 10 selected asks, while none
  // or all 10 selected means the whole list in either case.
  if (settings_->GetControlBool(kSoCtrlAskForSelectedFiles, true) && selected > 0 &&
      selected < list_->GetFileCount()) {
    std::string message;
    if (selected == 1) {
      message = Lang(705) + "\r\n\r\n" + Lang(706);
    } else {
      message = Lang(703);
      const std::size_t at = message.find("<X>");
      // Only the first "<X>" is replaced by the number. A translation without the mark is shown as
      // it is.
      if (at != std::string::npos) message.replace(at, 3, std::to_string(selected));
      message += "\r\n\r\n" + Lang(704);
    }
    // Yes converts the whole list and No just the selection. Any other answer, such as closing the
    // box, gives up the conversion.
    switch (AskQuestion(Lang(2), message, Lang(481), Lang(69), Lang(249), true)) {
      case mrYes:
        break;
      case mrNo:
        onlySelected = true;
        break;
      default:
        return;
    }
  }
  ConvertFiles(onlySelected);
}

// Does the run itself and returns only when it has ended. The checks stand before running_ is set,
// so an early return has nothing to undo.
void TMainWindow::ConvertFiles(bool onlySelected) {
  if (running_) return;
  // The engine gets the present options first, because the check that follows looks at the code
  // page set by them.
  UpdateConverterSettings(*engine_, *options_);
  if (!engine_->CodePage().IsReplacementStorable()) {
    MessageForm(Lang(1), Lang(398), Lang(241));
    return;
  }
  running_ = true;
  // The messages of the last run are keyed by list index and would otherwise be added to by this
  // one.
  entryMessages_.clear();
  SetCommandsEnabled(false);
  const std::int32_t count =
      onlySelected ? listView_->SelectedCount() : list_->GetFileCount();
  {
    // The window, the progress adapter and the run live only inside this block. They are gone
    // before the commands come back and before the window may close.
    TFileProcessProgressWindow window(this, count, true);
    window.RightToLeft = IsRightToLeftLanguage(CurrentLanguageId());
    window.Texts = ProcessProgressTextsFromLang();
    window.Texts.Caption = Lang(695);
    // Lets closeEvent reach the progress window to cancel the run. It is set back to null before
    // that window is destroyed.
    progress_ = &window;
    window.Show();
    if (OnProgressShown) OnProgressShown(window);
    TRunProgress progress(window);
    TConversionRun run(*engine_, *list_, *save_, *options_);
    // The selection is taken now: the list is switched off while the run goes on.
    std::vector<bool> selection(static_cast<std::size_t>(list_->GetFileCount()), false);
    if (onlySelected)
      for (const std::int32_t i : listView_->SelectedIndexes())
        if (i >= 0 && static_cast<std::size_t>(i) < selection.size()) selection[static_cast<std::size_t>(i)] = true;
    run.IsSelected = [&selection](std::int64_t index) {
      return index >= 0 && static_cast<std::size_t>(index) < selection.size() &&
             selection[static_cast<std::size_t>(index)];
    };
    // The warning option belongs to the encoding tab. With that tab active the user's value
    // counts, and a missing value means on; with the tab inactive the warning is always on.
    run.WarnBeforeLoss = options_->GetTabActive(kTabEncoding) ? options_->GetValueInt(kCtrlWarning, 1) != 0 : true;
    run.LossyQuestion = &window;
    // Several messages for one file are joined in the order they arrive: "a" and then "b" becomes
    // "a; b". Warnings and leftovers use the same handler, so all of them end up in the same text.
    run.OnEntryError = [this](std::int64_t index, const std::string& message) {
      std::string& text = entryMessages_[index];
      text += (text.empty() ? "" : "; ") + message;
    };
    run.OnEntryWarning = run.OnEntryError;
    run.OnOrphanedLeftover = run.OnEntryError;
    run.OpenFile = app_detail::OpenWithDefaultProgram;
    run.ConvertFiles(true, onlySelected, false, &progress);
    progress_ = nullptr;
  }
  SetCommandsEnabled(true);
  // Has to be false before close() is called below, or closeEvent would turn the request away
  // again.
  running_ = false;
  listView_->viewport()->update();
  // Carries out a close request that came in during the run and was put off by closeEvent.
  if (closeAfterRun_) close();
}

void TMainWindow::AddFilesDialog() {
  if (running_) return;
  listView_->ShowAddFilesDialog();
}

void TMainWindow::SearchFolderDialog() {
  if (running_) return;
  listView_->ShowSearchFolderDialog();
}

void TMainWindow::RemoveAll() {
  if (running_) return;
  // As a command: the removed paths are collected and OnDeletionDone follows.
  list_->RemoveAll();  // the list view's row count change refreshes the caption
}

void TMainWindow::RemoveSelected() {
  if (running_) return;
  list_->RemoveSelected();  // the list view's row count change refreshes the caption
}

void TMainWindow::RemoveNotSelected() {
  if (running_) return;
  list_->RemoveNotSelected();  // the list view's row count change refreshes the caption
}

void TMainWindow::ImportFileListDialog() {
  if (!running_) listView_->ShowImportDialog();
}

void TMainWindow::ExportFileListDialog() {
  if (!running_) listView_->ShowExportDialog();
}

void TMainWindow::ShowCharMap() {
  if (running_) return;
  ShowCharMapDialog(65001, true, true, this);
}

// The common way in for dropped paths. It tests running_ itself, so it can also be called without
// dropEvent.
void TMainWindow::AddDroppedPaths(const TStrArray& paths) {
  if (running_) return;
  listView_->AddDroppedPaths(paths);
}

// During a conversion a close request is only noted: the run is cancelled and ConvertFiles closes
// the window once it has ended.
void TMainWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The engine and the list must outlive the run: stop it, then close.
    closeAfterRun_ = true;
    if (progress_ != nullptr) progress_->Cancel();
    event->ignore();
    return;
  }
  // A failed write does not keep the window open.
  (void)settings_->SaveOnExit();
  // The settings were saved just before, so they are on disk even when the tray icon keeps the
  // program running. Ignoring the event stops Qt from closing the window.
  if (tray_ != nullptr && !tray_->MayClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window can be shown again, for example after OnFormStyleChange changed its flags. The
  // steps below belong to the first time only and would otherwise undo what the user has changed
  // since.
  if (shownOnce_) return;
  shownOnce_ = true;
  if (maximizeOnShow_) setWindowState(windowState() | Qt::WindowMaximized);
  // The splitter's stored ratio needs the shown window's size.
  settings_->RestoreLayoutOnShow();
  // On the first show only, so that showing the window again leaves the focus where the user had
  // it.
  convertButton_->setFocus();
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag that is not accepted here gets no drop, so other content such as plain text is refused
  // from the start.
  if (!running_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* event) {
  // Tested again because a conversion may have begun after the drag entered the window.
  if (running_ || !event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  AddDroppedPaths(LocalPathsOfUrls(event->mimeData()->urls()));
}

}  // namespace orv
