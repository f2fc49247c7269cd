// The progress windows of the file list: a non-modal window that shows where a folder search
// or a processing run stands, lets the user cancel, and asks the two processing questions
// (overwrite an existing target; save although characters are lost) in place, with a
// "remember decision" box.
//
// The work runs on the GUI thread; the window keeps itself alive by handling pending events
// at most once per RefreshGUIInterval. Values may be set before the window exists; they
// are shown at the next refresh.
//
// Lifetime: one object per search or run, made and freed by the caller; the window is a
// child of the owner widget given. GUI thread only.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "conversion/morvel.h"
#include "core/types.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace orv {

// The captions of a progress window (English defaults).
struct TProgressWindowTexts {
  std::string Cancel = "Cancel";
  std::string Caption = "Caption";
  std::string CurrentFile = "Current File:";
  std::string TargetFile = "Target File:";
  std::string SourceFile = "Source File:";
  std::string OverwriteDialogTitle = "File already exists";
  std::string OverwriteQuestionTitle = "Do you want to overwrite this file?";
  std::string OverwriteQuestionDesc =
      "A file with the name \"<X>\" already exists in the folder \"<Y>\". If you want to replace this file with the "
      "changed file and thereby override it, please click on \"Yes\". Please note that overwritten files can not be "
      "restored.";
  std::string LosslessDialogTitle = "Encoding does not support all required characters";
  std::string LosslessQuestionTitle = "Do you nevertheless want to save in this encoding?";
  std::string LosslessDescSingle =
      "With the encoding <E>, the character <C> contained in the file \"<F>\" can not be represented and would be "
      "lost during storage.\r\nIf you click \"Yes\", the file will be stored without the affected character. If you "
      "want to select another encoding, please click on \"No\" (for this file only) or \"Cancel\" (for all files). "
      "All characters contained in the file can be stored, for example, with the encoding UTF-8.";
  std::string LosslessDescList =
      "With the encoding <E>, the characters <C1> and <C2> contained in the file \"<F>\" can not be represented and "
      "would be lost during storage.\r\nIf you click \"Yes\", the file will be stored without the affected "
      "characters. If you want to select another encoding, please click on \"No\" (for this file only) or \"Cancel\" "
      "(for all files). All characters contained in the file can be stored, for example, with the encoding UTF-8.";
  std::string LosslessDescAndOthers =
      "With the encoding <E>, the characters <C> and others contained in the file \"<F>\" can not be represented and "
      "would be lost during storage.\r\nIf you click \"Yes\", the file will be stored without the affected "
      "characters. If you want to select another encoding, please click on \"No\" (for this file only) or \"Cancel\" "
      "(for all files). All characters contained in the file can be stored, for example, with the encoding UTF-8.";
  std::string Status = "Status:";
  std::string CurrentFolder = "Current Folder:";
  std::string SearchedFiles = "Searched Files:";
  std::string SearchedFolders = "Searched Folders:";
  std::string No = "No";
  std::string NoToAll = "No to all";
  std::string Yes = "Yes";
  std::string YesToAll = "Yes to all";
  std::string RememberDecision = "Remember decision for further conflicts";
};

// The texts of a processing window from the interface text table (English defaults where
// the table is empty).
TProgressWindowTexts ProcessProgressTextsFromLang();

// Rows of the window, in their order.
enum TProgressRow : std::int32_t {
  prStatus,
  prCurrentFile,
  prTargetFile,
  prSearchedFiles,
  prCurrentFolder,
  prSearchedFolders,
};
inline constexpr std::int32_t kProgressRowCount = 6;

// Question kinds.
enum TProgressQuestion : std::int32_t { pqOverwrite = 0, pqLossy = 1 };

// Remembered decisions.
inline constexpr std::int32_t kDecisionAsk = 0;
inline constexpr std::int32_t kDecisionYesToAll = 3;
inline constexpr std::int32_t kDecisionNoToAll = 4;

class TBaseProgressWindow {
 public:
  // fileCount 0: no progress bar, the status shows only the counted files.
  TBaseProgressWindow(QWidget* owner, std::int32_t fileCount);
  virtual ~TBaseProgressWindow();
  TBaseProgressWindow(const TBaseProgressWindow&) = delete;
  TBaseProgressWindow& operator=(const TBaseProgressWindow&) = delete;

  TProgressWindowTexts Texts;
  std::array<bool, kProgressRowCount> ShowRows{};  // read when the window is built
  bool AutoRefreshGUIOnValueChange = true;
  // Mirrors the window (also when the owner is not mirrored); read when it is built.
  bool RightToLeft = false;
  std::int32_t RefreshGUIInterval = 200;  // milliseconds

  bool Canceled() const noexcept { return canceled_; }
  void Cancel() noexcept { canceled_ = true; }

  // Builds the window when needed, shows it non-modally and raises it.
  void Show();
  void Hide();
  // Refreshes the labels and handles pending events, at most once per interval.
  void RefreshGUI();

  void SetCurrentFile(std::string_view path);
  void SetTargetFile(std::string_view path);
  void SetCurrentFolder(std::string_view folder);
  void SetSearchedFiles(std::int32_t count);
  void SetSearchedFolders(std::int32_t count);
  const std::string& CurrentFile() const noexcept { return currentFile_; }
  const std::string& TargetFile() const noexcept { return targetFile_; }
  std::int32_t CurrentFileNumber() const noexcept { return currentFileNumber_; }
  std::int32_t FileCount() const noexcept { return fileCount_; }
  std::int32_t RefreshCount() const noexcept { return refreshCount_; }

  // The window (none before the first Show or question).
  QDialog* Window() const noexcept { return window_; }
  QLabel* RowValue(TProgressRow row) const noexcept { return values_[row]; }
  QLabel* RowCaption(TProgressRow row) const noexcept { return captions_[row]; }
  QProgressBar* ProgressBar() const noexcept { return bar_; }
  QPushButton* CancelButton() const noexcept { return cancel_; }

  // Called with the window when a question is about to be shown modally (tests answer from
  // here, usually through a queued click).
  static inline std::function<void(QDialog& window, TProgressQuestion kind)> OnQuestionShowing;

  // Milliseconds since the object was made (tests replace it).
  std::function<std::uint32_t()> TickCount;

 protected:
  // Asks a question in the window; the modal result (6 Yes, 7 No, 2 Cancel, 10, 9).
  std::int32_t Ask(TProgressQuestion kind, const std::string& title, const std::string& questionTitle,
                   const std::string& description, bool& remember);
  void Build();
  void FitHeight();
  void UpdateLabels();
  void ValueChanged();

  QWidget* owner_;
  QDialog* window_ = nullptr;
  QLabel* title_ = nullptr;
  QProgressBar* bar_ = nullptr;
  std::array<QWidget*, kProgressRowCount> rows_{};
  std::array<QLabel*, kProgressRowCount> captions_{};
  std::array<QLabel*, kProgressRowCount> values_{};
  QLabel* questionTitle_ = nullptr;
  QLabel* questionText1_ = nullptr;
  QLabel* questionText2_ = nullptr;
  QCheckBox* remember_ = nullptr;
  QHBoxLayout* buttonRow_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* yes_ = nullptr;
  QPushButton* yesToAll_ = nullptr;
  QPushButton* no_ = nullptr;
  QPushButton* noToAll_ = nullptr;

  bool canceled_ = false;
  bool refreshedOnce_ = false;
  std::uint32_t lastRefresh_ = 0;
  std::int32_t refreshCount_ = 0;
  std::int32_t fileCount_;
  std::int32_t currentFileNumber_ = 0;
  std::int32_t searchedFiles_ = 0;
  std::int32_t searchedFolders_ = 0;
  std::string currentFile_;
  std::string targetFile_;
  std::string currentFolder_;
  QElapsedTimer clock_;
};

// The window of a folder search: "Found:" and "Last found:" rows, the current folder and the
// counts of searched files and folders.
class TFileSearchProgressWindow : public TBaseProgressWindow {
 public:
  explicit TFileSearchProgressWindow(QWidget* owner);
};

// The window of a processing run with the two questions and their remembered decisions.
class TFileProcessProgressWindow : public TBaseProgressWindow, public TLossyEncodingQuestion {
 public:
  TFileProcessProgressWindow(QWidget* owner, std::int32_t fileCount, bool showTarget);

  // Sets the current and the target file together and counts one file.
  void UpdateFile(std::string_view source, std::string_view target);
  // True when the existing TargetFile may be overwritten.
  bool AskOverwrite();
  // True when the file may be stored although the characters are lost.
  bool AskLossyEncoding(std::string_view codePageName, const TStrArray& characters) override;

  std::int32_t RememberedDecision(TProgressQuestion kind) const noexcept { return decisions_[kind]; }

 private:
  bool Decide(TProgressQuestion kind, const std::string& title, const std::string& questionTitle,
              const std::string& description);
  std::array<std::int32_t, 2> decisions_{kDecisionAsk, kDecisionAsk};
};

// The two placeholders of the overwrite question: "<X>" the file name of target, "<Y>" the
// name of the folder holding it.
std::string OverwriteQuestionText(std::string_view templateText, std::string_view target);

}  // namespace orv
