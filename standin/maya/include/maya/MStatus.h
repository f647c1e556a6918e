#ifndef MAYA_MSTATUS_H
#define MAYA_MSTATUS_H

// The result of every host call: success or one failure code. A result of a
// call is to be used only after it reported success.

class MString;

class MStatus
{
public:
    enum MStatusCode
    {
        kSuccess = 0,
        kFailure,
        kInsufficientMemory,
        kInvalidParameter,
        kLicenseFailure,
        kUnknownParameter,
        kNotImplemented,
        kNotFound,
        kEndOfFile
    };

    MStatus() : Code(kSuccess) {}
    MStatus(MStatusCode StatusCode) : Code(StatusCode) {}

    bool operator==(const MStatus &Other) const { return Code == Other.Code; }
    bool operator==(MStatusCode Other) const { return Code == Other; }
    bool operator!=(const MStatus &Other) const { return Code != Other.Code; }
    bool operator!=(MStatusCode Other) const { return Code != Other; }
    explicit operator bool() const { return Code == kSuccess; }

    MStatusCode statusCode() const { return Code; }
    MString errorString() const;
    void clear() { Code = kSuccess; }

    // Prints "<text>: <error string>" to the host's error output.
    void perror(const char *Text) const;
    void perror(const MString &Text) const;

private:
    MStatusCode Code;
};

typedef MStatus MS;

#endif
