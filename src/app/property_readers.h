// The readers the file list calls for the property kinds that come from the file property
// library. Each reads one file and fills the list's record; nothing throws.
#pragma once

#include <functional>
#include <string>

namespace orv {

struct TFileListViewAttributeInfo;
struct TFileListViewAudioInfo;
struct TFileListViewDocumentInfo;
struct TFileListViewImageInfo;
struct TFileListViewVideoInfo;
struct TFileListViewVolumeInfo;

// The audio facts of the file (tag texts on one line each) copied into the record.
void ReadAudioRecord(const std::string& path, TFileListViewAudioInfo& record);
// The document author, title and page count copied into the record.
void ReadDocumentRecord(const std::string& path, TFileListViewDocumentInfo& record);
// The picture size, aspect ratio, bits per pixel, colour model name, resolution and its
// unit, and number of images.
void ReadImageRecord(const std::string& path, TFileListViewImageInfo& record);
// The video front-end's size, duration, aspect, frame rate and bit rate.
void ReadVideoRecord(const std::string& path, TFileListViewVideoInfo& record);

// The stored rating (stars) and the link target.
void ReadAttributeRecord(const std::string& path, TFileListViewAttributeInfo& record);
// A reader of the facts of the volume holding a path; the readers made by one call share
// the device facts of each mount for a few seconds.
std::function<void(const std::string& path, TFileListViewVolumeInfo& record)> MakeVolumeRecordReader();

}  // namespace orv
