/*
 * Holds one compact JSON object as reference text, in which key order, spacing and the kind of
 * each value count as much as the value.
 */
#pragma once
// The file tools' part of a settings file as the earlier build wrote it: read and written again,
// it must come back byte for byte.

#include <string_view>

namespace kestrel::testing {

// The compiler joins the raw pieces with nothing between them, so a line break here adds no
// character to the text. Raw strings also keep both backslashes of "C:\\Photos", which JSON reads
// as one. Take care to keep the differences a round trip could lose: null beside an empty string,
// "2" in quotes beside a bare 3, and a time with the offset +02:00 beside those ending in Z.
inline constexpr std::string_view kEarlierManage =
    R"({"DiskUsage":{"Level":"2","What":"size","Procent":"10"},)"
    R"("Photographs":{"ImportDir":"","StorageDir":"","Since":"0001-01-01T00:00:00Z",)"
    R"("Until":"0001-01-01T00:00:00Z","KeepOriginal":false,"NoDoubles":false,"Confirm":false},)"
    R"("Duplicates":{"SearchDirs":null,"Recursive":false,"SearchByName":false,)"
    R"("SearchByContent":false,"EnableDeleteFiles":false},)"
    R"("DirSearchs":[{"Description":"all files","Dir":"C:\\Photos","Check":{"DirID":"*",)"
    R"("FileID":"*","FileExt":"jpg","FileAfter":"2023-05-17T14:30:00+02:00",)"
    R"("FileBefore":"0001-01-01T00:00:00Z"},"Command":"copy @file@ E:\\Saved"}],)"
    R"("DirRenames":[{"Description":"Rename in Photos","Dir":"C:\\Photos","Check":{"DirID":"*",)"
    R"("FileID":"IMG_*","FileExt":"*","FileAfter":"0001-01-01T00:00:00Z",)"
    R"("FileBefore":"0001-01-01T00:00:00Z"},"Command":"","ChangeTo":{"DirID":"*",)"
    R"("FileID":"Holiday_*","FileExt":"*","Digits":3,"Replace":"","With":"","Copy":true}}],)"
    R"("Backups":[{"LastTime":"0001-01-01T00:00:00Z","NextTime":"0001-01-01T00:00:00Z",)"
    R"("WeekDays":[false,true,false,false,false,false,true],"Every":{"Count":1,"Unit":"day"},)"
    R"("MaxDuration":{"Count":0,"Unit":""},"LastDuration":1500000000,"Title":"my backup",)"
    R"("Includes":[{"DirName":"C:\\Data","Recursive":false,"DirWildcard":"","FileWildcard":"",)"
    R"("FileExtensions":"","Excludes":null}],"Destination":"E:\\","CurrentFile":"",)"
    R"("FileProgress":{"Done":0,"Todo":0},"FilesProgress":{"Done":1,"Todo":2},)"
    R"("DataProgress":{"Done":0,"Todo":0}}]})";

}  // namespace kestrel::testing
