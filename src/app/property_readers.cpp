/*
 * Fills the file list's property records from the file property library. Each reader builds a
 * fresh info object, lets it read the path, then assigns its facts field by field to the caller's
 * record. The read's result is dropped on purpose, so the assignments run after a failed read too
 * and overwrite what a reused record held before. Only the volume reader keeps state between
 * calls, a cache of device facts.
 */
#include "app/property_readers.h"

#include <memory>

#include "fileinfo/attribute_info.h"
#include "fileinfo/audio_info.h"
#include "fileinfo/document_info.h"
#include "fileinfo/image_info.h"
#include "fileinfo/video_info.h"
#include "fileinfo/volume_info.h"
#include "filelist/file_list_types.h"

namespace orv {

void ReadAudioRecord(const std::string& path, TFileListViewAudioInfo& record) {
  TAudioInfo info;
  // Has to be set before the read, which is what fills the tag texts.
  info.RemoveLineBreaks = true;
  (void)info.ReadFromFile(path);  // the facts tell the outcome
  record.Artist = info.Artist;
  record.Title = info.Title;
  record.Album = info.Album;
  record.Track = info.Track;
  record.DiscNumber = info.DiscNumber;
  record.Year = info.Year;
  record.Genre = info.Genre;
  record.Comment = info.Comment;
  record.ChannelCount = info.ChannelCount;
  record.ChannelMask = info.ChannelMask;
  record.SampleRate = info.SampleRate;
  record.BitRate = info.BitRate;
  record.BitDepth = info.BitDepth;
  record.DurationExact = info.DurationExact;
}

void ReadDocumentRecord(const std::string& path, TFileListViewDocumentInfo& record) {
  TDocumentInfo info;
  (void)info.ReadFromFile(path);  // the facts tell the outcome
  record.MetaAuthor = info.MetaAuthor;
  record.MetaTitle = info.MetaTitle;
  record.PageCount = info.PageCount;
}

void ReadImageRecord(const std::string& path, TFileListViewImageInfo& record) {
  TImageInfo info;
  (void)info.ReadFromFile(path);  // the facts tell the outcome
  record.Width = info.Width;
  record.Height = info.Height;
  record.AspectRatio = info.AspectRatio;
  record.ColorDepth = info.BitDepth;
  // The list gets the colour model as text, not as the library's enum value.
  record.ColorSpace = ImageColorModeToStr(info.ColorMode);
  record.ResolutionX = info.ResolutionX;
  record.ResolutionY = info.ResolutionY;
  // The record holds the unit as a plain number: 1 for inch, 2 for centimetre, 0 for anything
  // else, so a resolution with 0 has no known unit.
  record.ResolutionUnit = info.ResolutionUnit == resolutionUnitInch         ? 1
                          : info.ResolutionUnit == resolutionUnitCentimeter ? 2
                                                                            : 0;
  record.ImageCount = info.ImageCount;
}

void ReadVideoRecord(const std::string& path, TFileListViewVideoInfo& record) {
  TVideoInfo info;
  (void)info.ReadFromFile(path);
  record.Width = info.Width;
  record.Height = info.Height;
  record.DurationExact = info.DurationExact;
  record.AspectRatioFactor = info.AspectRatioFactor;
  record.FramesPerSecond = info.FramesPerSecond;
  record.Bitrate = info.Bitrate;
}

void ReadAttributeRecord(const std::string& path, TFileListViewAttributeInfo& record) {
  TAttributeInfo info;
  (void)info.ReadFromFile(path);  // a missing file leaves no rating and no link
  record.Rating = info.Rating;
  record.Link = info.Link;
}

std::function<void(const std::string& path, TFileListViewVolumeInfo& record)> MakeVolumeRecordReader() {
  // The lambda holds the pointer by value, so copies of the returned function share one cache,
  // which lives until the last copy is gone. A second call makes a separate cache.
  auto cache = std::make_shared<TVolumeFactsCache>();
  return [cache](const std::string& path, TFileListViewVolumeInfo& record) {
    TVolumeInfo info;
    // Attached before the read, since a cache set afterwards could not serve it.
    info.Cache = cache;
    (void)info.ReadFromPath(path);  // the facts tell the outcome
    record.VolumeName = info.VolumeName;
    record.FileSystem = info.FileSystem;
    record.InterfaceType = info.InterfaceType;
    record.DriveType = info.DriveType;
    // Derived by a call on the info object, so it must follow the read.
    record.DriveTypeAsStr = info.DriveTypeAsStr();
    record.Model = info.Model;
    record.StorageCapacity = info.StorageCapacity;
    record.SpaceAvailable = info.SpaceAvailable;
    record.SpaceConsumed = info.SpaceConsumed;
    record.FileSystemFlagReadOnly = info.FileSystemFlagReadOnly;
  };
}

}  // namespace orv
