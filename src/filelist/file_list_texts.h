// The interface texts of the file list and its windows: English until a language-aware
// list (TFileListViewSpr::SetLanguage) takes them from the interface text table.
#pragma once

#include <string>

namespace orv {

// Holds one complete set of the list's captions, messages and questions as plain strings, English
// from the start because each member has its own initializer. The code that builds a window reads
// the members by name when it opens, so replaced texts show up the next time a window is built
// from them. A new member needs an initializer too, as a std::string without one starts empty and
// would give a blank label. Where a text contains the marker <X>, a value belongs in its place; a
// translation may move the marker within the sentence but has to keep it.
struct TFileListViewStrRes {
  std::string TxtOK = "OK";
  std::string TxtCancel = "Cancel";
  std::string TxtClose = "Close";
  std::string TxtYes = "Yes";
  std::string TxtNo = "No";
  std::string TxtReset = "Reset";
  std::string TxtResetToDefault = "Reset to Default";
  std::string TxtActivateAll = "Activate all";
  std::string TxtDeactivateAll = "Deactivate all";
  std::string TxtActivateOnlyThisOption = "Activate only this option";
  // Singular and plural are separate members here and for the list and type texts below, because a
  // plural cannot be formed in every language by appending a letter.
  std::string TxtFile = "File";
  std::string TxtFiles = "Files";
  // Besides being a caption, this is the name ChooseExportFile proposes for the exported file, so
  // a translation should stay usable as a file name, for example without a "/".
  std::string TxtFileList = "File List";
  std::string TxtFileLists = "File Lists";
  std::string TxtFileType = "File Type";
  std::string TxtFileTypes = "File Types";
  std::string TxtFileFormats = "File Formats";
  std::string TxtText = "Text";
  std::string TxtSearchSubfolders = "Search Subfolders";
  // The caption of the folder search when the list takes folders, or takes no files; a list that
  // takes files but no folders gets TxtAddFilesFromFolder instead (see ShowSearchFolderDialog).
  std::string TxtSearchFolder = "Search Folder";
  std::string TxtAddFilesFromFolder = "Add Files from Folder";
  std::string TxtAddFiles = "Add Files";
  std::string TxtError = "Error";
  // Shown by ShowSearchFolderDialog when the confirmed folder does not exist or is not a folder.
  std::string TxtDirectoryNotFound = "Directory not found.";
  std::string TxtCurrentFolder = "Current Folder";
  std::string TxtSearchedFiles = "Searched Files";
  std::string TxtSearchedFolders = "Searched Folders";
  std::string TxtTargetFile = "Target File";
  std::string TxtFound = "Found";
  std::string TxtLastFound = "Last Found";
  std::string TxtNumber = "Number";
  std::string TxtTotal = "Total";
  std::string TxtPercentage = "Percentage";
  std::string TxtNote = "Note";
  // Statement and question are separate texts, here and for the rejected files below, so each one
  // has to read as a full sentence by itself.
  std::string TxtFilterChangedInfo = "Your file list contains files not matching your modified filter settings.";
  std::string TxtFilterChangedQuestion = "Do you want to remove those files?";
  // <X> stands for a number of files. A path that is already in the list is not a filter matter:
  // flvRejectDuplicate lies outside the first six reasons that kFileListFilterReasonCount covers.
  std::string TxtRejectedFilesInfo = "Your current filter settings prevented adding <X> files.";
  std::string TxtRejectedFilesQuestion = "Do you want to reset the filter in order to add the rejected files?";
  std::string TxtOpen = "Open";
  std::string TxtOpenContainingFolder = "Open containing Folder";
  std::string TxtImportFileList = "Import File List";
  // The note on paths a name or path filter could not judge (FilterUndecidedNote).
  std::string TxtFilterUndecidedNotAdded =
      "A regular expression of the name or path filter took too many steps and was stopped before it could tell "
      "whether a path passes. Paths not added for this reason: <X>";
  // The counterpart for paths that stay in the list rather than being left out. The two literals
  // are joined into one string, so the blank after "tell" is needed to keep it apart from
  // "whether".
  std::string TxtFilterUndecidedKept =
      "A regular expression of the name or path filter took too many steps and was stopped before it could tell "
      "whether a path passes. Paths kept in the list for this reason: <X>";
  // The note on the lines of imported lists that were not added.
  std::string TxtImportLinesNotAdded = "These lines of the imported list were not added:";
  // Goes with the text above when not every refused line is listed: <X> is the number of the
  // remaining ones. With 25 refused lines of which 20 are listed, it would read "Further lines not
  // added: 5".
  std::string TxtImportMoreLinesNotAdded = "Further lines not added: <X>";
  std::string TxtNoSuchFileOrFolder = "No such file or folder";
  std::string TxtExportFileList = "Export File List";
  std::string TxtRemoveAll = "Remove all Files";
  std::string TxtRemoveSelected = "Remove selected Files";
  std::string TxtRemoveNotSelected = "Remove not selected Files";
  std::string TxtRemoveFilesFromThisFolder = "Remove Files from this Folder";
  std::string TxtRemoveFilesFromOtherFolders = "Remove Files from other Folders";
  std::string TxtRemoveNonexistentFiles = "Remove nonexistent Files";
  std::string TxtRemoveBinaryFiles = "Remove Binary Files";
  std::string TxtRemoveFilesWithStatus = "Remove Files with this Status";
  // Ends open on purpose of its wording: the name of a status has to follow it, whereas the text
  // above is complete without one.
  std::string TxtRemoveFilesWithOtherStatus = "Remove Files with other Status than";
  std::string TxtCopyFilesToClipboard = "Copy Files to Clipboard";
  std::string TxtCopyFileNamesToClipboard = "Copy File Names to Clipboard";
  std::string TxtCopyFilePathsToClipboard = "Copy File Paths to Clipboard";
  std::string TxtCopyFolderPathsToClipboard = "Copy Folder Paths to Clipboard";
  // <X> is the name of a format here, not a number, so the surrounding words must suit an inserted
  // name.
  std::string TxtCopyAs = "Copy as <X>";
  std::string TxtAs = "As <X>";
  std::string TxtFilter = "Filter";
  std::string TxtName = "Name";
  std::string TxtFileExtension = "File Extension";
  std::string TxtFormat = "Format";
  std::string TxtPath = "Path";
  std::string TxtFolderName = "Folder Name";
  std::string TxtFolderLevel = "Folder Level";
  std::string TxtSize = "Size";
  std::string TxtFileSize = "File Size";
  std::string TxtDate = "Date";
  std::string TxtOptions = "Options";
  std::string TxtGeneral = "General";
  std::string TxtListProperties = "List Properties";
  std::string TxtFileProperties = "File Properties";
  std::string TxtRefreshFileProperties = "Refresh File Properties";
  std::string TxtInterpretAsRegularExpression = "Interpret as Regular Expression";
  std::string TxtCreated = "Created";
  std::string TxtModified = "Modified";
  std::string TxtAccessed = "Accessed";
  std::string TxtAttributeChange = "Attribute Change";
  std::string TxtNameFilterHint = "";
  std::string TxtPathFilterHint = "";
  std::string TxtExtensionFilterHint = "";
  std::string TxtIncludeHiddenFiles = "Include Hidden Files and Folders";
  std::string TxtCheckPathLevels = "Check Folder Names only on the following Path Levels:";
  std::string TxtAddFolderLevels = "Add only Files from the following Folder Levels:";
  std::string TxtAddingOfFolders = "Adding of Folders";
  std::string TxtWhichFoldersToAdd = "Which folders do you want to add?";
  // This answer and the two after it describe the same choices as flvAddFoldersTypeSelf,
  // flvAddFoldersTypeSub and flvAddFoldersTypeBoth, in that order; a changed wording must still
  // match what those values do.
  std::string TxtAddOnlySelectedFolder = "Only the selected folder itself";
  std::string TxtAddOnlyContainedFolders = "Only the folders stored in the selected folder";
  std::string TxtAddSelectedAndContainedFolders = "Both, the selected folder as well as the folders within it contains";
  std::string TxtRememberDecision = "Remember decision";
  // The window title of ShowAddFilesDialog. It equals TxtAddFiles in English but is a member of
  // its own, so a language can word the title and the command differently.
  std::string TxtAddFilesTitle = "Add Files";
  std::string TxtMatchCase = "Match Case";
  // <X> opens the sentence here and stands inside it two texts further on, so the inserted word
  // has to fit both positions.
  std::string TxtStartsWithTerm = "<X> has to start with the Search Term";
  std::string TxtEndsWithTerm = "<X> has to end with the Search Term";
  std::string TxtMatchWholeTerm = "Total <X> has to match";
  std::string TxtIgnoreDiacritics = "Ignore Diacritics";
  std::string TxtOnlyTextFiles = "Only Text Files";
  std::string TxtOnlyBinaryFiles = "Only Binary Files";
  std::string TxtWholeWords = "Consider only Whole Words";
  std::string TxtBeginning = "Beginning";
  std::string TxtEnd = "End";
  std::string TxtAlways = "Always";
  std::string TxtAsk = "Ask";
  std::string TxtNever = "Never";
  std::string TxtSettings = "Settings";
  std::string TxtUpdate = "Update";
  std::string TxtApplication = "Application";
  std::string TxtExample = "Example";
  std::string TxtColors = "Colors";
  std::string TxtColumn = "Column";
  std::string TxtColumns = "Columns";
  std::string TxtCategory = "Category";
  std::string TxtVisibilityAndOrder = "Visibility and Order";
  std::string TxtSorting = "Sorting";
  std::string TxtSortingAlgorithm = "Sorting Algorithm";
  // This text and the three after it name the values of TFileListViewSortType. Alphabetical
  // compares bytes and puts "file10" before "file2", since "1" is lower than "2"; natural compares
  // the digits as the numbers 10 and 2 and puts "file2" first.
  std::string TxtAlphabetical = "Alphabetical";
  std::string TxtNatural = "Natural";
  std::string TxtSystemAlgorithm = "System Algorithm";
  std::string TxtRandomlyMixed = "Randomly Mixed";
  std::string TxtIgnoreCase = "Ignore Case";
  std::string TxtMaintainOrderOfOtherColumns = "Maintain order of other columns";
  std::string TxtAutomaticSorting = "Automatic Sorting";
  std::string TxtTextSorting = "Text Sorting";
  std::string TxtIgnoreWords = "Ignore the following words:";
  std::string TxtTreatAsSpaces = "Treat the following characters like spaces:";
  // Contains letters outside ASCII. A std::string keeps the bytes as they are, so the encoding
  // this source is saved in decides what is displayed, and the length in bytes differs from the
  // number of letters.
  std::string TxtTreatUmlauts = "Treat ä/ö/ü/ß as ae/oe/ue/ss";
  std::string TxtInactive = "Inactive";
  std::string TxtAscending = "Ascending";
  std::string TxtDescending = "Descending";
  std::string TxtDocuments = "Documents";
  std::string TxtImages = "Images";
  std::string TxtCheckSums = "Check Sums";
  std::string TxtDataMedium = "Data Medium";
  std::string TxtTextFile = "Text File";
  std::string TxtTextFiles = "Text Files";
  std::string TxtVideos = "Videos";
  std::string TxtAudioFiles = "Audio Files";
  std::string TxtAllFiles = "All Files";
  std::string TxtAttributes = "Attributes";
  std::string TxtTables = "Tables";
  std::string TxtFileDate = "File Date";
  std::string TxtReadingOut = "Reading out <X>";
};

}  // namespace orv
