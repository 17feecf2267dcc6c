#pragma once

// What the controller understood of one command text.
enum class CommandKind {
    Unknown, // not understood; the meaning carries the bytes in hex
    // Fixed commands.
    ReadClock,
    GsmSignal,
    RadioOn,
    ResetCounters,
    VoiceUserCount,
    ListCount, // first: the list, 1 to 4
    UserCheckOff,
    UserCheckOn,
    CameraTest,
    ImageSendTest,
    SdDownload,
    SdStop,
    SdFormat,
    WebPageTest,
    RamTest,
    CancelDiversions,
    // BookEntry settings.
    Unit,        // first: 0 knots, 1 m/s, 2 km/h
    DoubleAlarm, // first: 0 off, 1 on
    PinChange,   // text: the new PIN
    FunctionFlags, // first: the flag sum 0 to 31
    SetClock,    // clock
    // Alarms.
    WindThresholds, // first, second: the two speeds
    Quadrants,      // first: the mask 0 to 15
    AlarmStartHour, // first: the hour
    AlarmEndHour,   // first: the hour
    // User lists.
    AddNumber,    // first: the list; text: the number
    RemoveNumber, // first: the list; text: the number
    AddVoiceUser,    // text: the user code
    RemoveVoiceUser, // text: the user code
    // Web page and server.
    UpdateThreshold, // first: knots
    SendingWindow,   // first, second: start and end hour
    WebFrequency,    // first: minutes
    Operator,        // first: 1 TIM, 2 VODAFONE, 3 WIND, 4 WIND.BIZ
    UploadStart,
    UploadAddress,   // first: operator; text: the dotted address
    UploadUser,      // text
    UploadPassword,  // first: its length; the password itself is never kept
    UploadUrl,       // text
    UploadPhpFile,   // text
    UploadDirectory, // text
    // Webcam, SD card, voice message.
    Resolution,     // first: 0 1280x960, 1 640x480, 2 off
    ImageFrequency, // first: connections
    Compression,    // first: the factor
    DailyTransfer,  // first: 0 off, else the e-mail number
    VoiceMessage,   // text: the eight flags
    // Service.
    Anemometer,  // first: 0 to 3
    BaseFunction, // first: 1 or 2
    PhpLocation, // first: 1 or 2
    QnhQfe,      // first: the value
    ClearMemory, // first: 0 voice users, 1 to 4 the lists
};
