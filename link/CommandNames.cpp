#include "link/CommandNames.h"

QString CommandName(int code) {
    const char* name = nullptr;
    switch (code) {
    case 0:
        name = "pump diodes";
        break;
    case 1:
        name = "shutter";
        break;
    case 2:
        name = "Q-switch";
        break;
    case 3:
        name = "keypad lock";
        break;
    case 4:
        name = "motor-screen mode";
        break;
    case 7:
        name = "reset";
        break;
    case 8:
        name = "read status";
        break;
    case 9:
        name = "set current";
        break;
    case 10:
        name = "read set current";
        break;
    case 11:
        name = "read measured current";
        break;
    case 12:
        name = "set maximum current";
        break;
    case 13:
        name = "read maximum current";
        break;
    case 14:
        name = "read diode voltage";
        break;
    case 16:
        name = "set power";
        break;
    case 17:
        name = "read set power";
        break;
    case 18:
        name = "read measured power";
        break;
    case 19:
        name = "read power monitors";
        break;
    case 24:
        name = "set repetition rate";
        break;
    case 25:
        name = "read repetition rate";
        break;
    case 26:
        name = "set off time";
        break;
    case 27:
        name = "read off time";
        break;
    case 32:
        name = "regulation mode";
        break;
    case 35:
        name = "FPS";
        break;
    case 37:
        name = "twin pulse";
        break;
    case 38:
        name = "trigger source";
        break;
    case 39:
        name = "gate";
        break;
    case 40:
        name = "read pulse status";
        break;
    case 86:
        name = "set energy";
        break;
    case 87:
        name = "read energy";
        break;
    case 88:
        name = "load FPS set";
        break;
    case 89:
        name = "read FPS set";
        break;
    case 93:
        name = "set burst cycles";
        break;
    case 94:
        name = "write burst entry";
        break;
    case 95:
        name = "read burst entry";
        break;
    case 96:
        name = "motor clockwise";
        break;
    case 97:
        name = "motor counter-clockwise";
        break;
    case 98:
        name = "read motor index";
        break;
    case 99:
        name = "set motor index";
        break;
    case 100:
        name = "read motor busy";
        break;
    case 101:
        name = "store X position";
        break;
    case 102:
        name = "store Y position";
        break;
    case 103:
        name = "store beam position";
        break;
    case 104:
        name = "read X position";
        break;
    case 105:
        name = "read Y position";
        break;
    case 106:
        name = "read beam position";
        break;
    case 107:
        name = "move crystal";
        break;
    case 108:
        name = "move beam separation";
        break;
    case 109:
        name = "read crystal position";
        break;
    case 110:
        name = "read beam position";
        break;
    case 112:
        name = "set attenuation";
        break;
    case 113:
        name = "read attenuation";
        break;
    case 115:
        name = "set energy share";
        break;
    case 116:
        name = "read energy share";
        break;
    case 117:
        name = "set twin delays";
        break;
    case 118:
        name = "set twin off times";
        break;
    case 119:
        name = "read twin delays";
        break;
    case 120:
        name = "read twin off times";
        break;
    case 121:
        name = "read faults";
        break;
    case 123:
        name = "set temperatures";
        break;
    case 124:
        name = "read temperature settings";
        break;
    case 125:
        name = "read temperatures";
        break;
    case 126:
        name = "write memory";
        break;
    case 127:
        name = "read memory";
        break;
    default:
        break;
    }
    return name ? QString::fromLatin1(name) : QStringLiteral("command %1").arg(code);
}
