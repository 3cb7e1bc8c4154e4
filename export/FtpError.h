#pragma once

#include "platform/ComponentError.h"

namespace ftp {

// The base of component-defined error numbers; every number the FTP client raises is this base
// plus one of the offsets below.
inline constexpr int kErrorBase = -2147221504; // 0x80040000

enum ErrorOffset : int
{
    kErrConnect = 2001,         // connecting or logging in failed
    kErrChangeDirectory = 2002, // the server refused the new current directory
    kErrPut = 2003,             // storing a file failed, or renaming one failed
    kErrDelete = 2004,          // deleting a file failed
    kErrNotConnected = 2005,    // the operation needs a connection and there is none
    kErrGet = 2006,             // fetching a file failed
    kErrConnected = 2007,       // a login property set while connected; connecting twice; no host
    kErrLibrary = 2008,         // the transfer library could not be set up
};

constexpr int ErrorNumber(int offset)
{
    return kErrorBase + offset;
}

// A failure of the FTP client: a number (kErrorBase + offset), the operation that raised it and a
// description meant for the user. Descriptions never carry the password.
class Error : public platform::ComponentError
{
public:
    Error(int number, const QString& description, const QString& source)
        : ComponentError(number, description, source)
    {
    }
};

} // namespace ftp
