/*
 * Checks the user-list builders: a list digit chosen from three radio flags, adding and removing a
 * phone number on that list, and inserting and deleting a user code. Each controller text is its
 * SMS form with a leading "P".
 */
#include "commands/UserListCommands.h"

#include "CommandsSupport.h"

#include <string>

using namespace commands;

TEST(UserListCommands, ListDigit)
{
    // The first list has no flag of its own; its digit is what comes back when none of the three
    // flags is set.
    expectRows<char>({
        {"none selected (or Lista SMS 1)", listDigit(false, false, false), '1'},
        {"Lista SMS 2", listDigit(true, false, false), '2'},
        {"Lista CH 3", listDigit(false, true, false), '3'},
        {"Lista SMS 4", listDigit(false, false, true), '4'},
    });
}

TEST(UserListCommands, AddAndRemoveNumber)
{
    // The number is copied unchanged after the action letter and list digit, so blanks, signs and
    // letters pass through and an empty number leaves only those two characters.
    expectRows<Command>({
        {"add, list 1, ten digits", addNumber('1', "3351234567"), {"PW13351234567", "W13351234567"}},
        {"remove, list 1, ten digits", removeNumber('1', "3351234567"), {"PR13351234567", "R13351234567"}},
        {"add, list 4", addNumber('4', "3471112223"), {"PW43471112223", "W43471112223"}},
        {"remove, list 3", removeNumber('3', "0123"), {"PR30123", "R30123"}},
        {"add, empty number", addNumber('1', ""), {"PW1", "W1"}},
        {"remove, empty number", removeNumber('1', ""), {"PR1", "R1"}},
        {"free text unchanged", addNumber('2', " +39 ab"), {"PW2 +39 ab", "W2 +39 ab"}},
    });
    EXPECT_EQ(addNumber('1', "3351234567").text.size(), 13u);
    EXPECT_EQ(addNumber('1', "3351234567").sms.size(), 12u);
}

TEST(UserListCommands, InsertAndDeleteUserCode)
{
    // At most four characters are copied, unchanged, so shorter or empty codes give shorter
    // commands.
    expectRows<Command>({
        {"insert four digits", insertUserCode("1234"), {"PS1234", "S1234"}},
        {"delete four digits", deleteUserCode("1234"), {"PC1234", "C1234"}},
        {"insert empty", insertUserCode(""), {"PS", "S"}},
        {"delete empty", deleteUserCode(""), {"PC", "C"}},
        {"two characters", insertUserCode("42"), {"PS42", "S42"}},
        {"letters unchanged", deleteUserCode("aB"), {"PCaB", "CaB"}},
        {"only four characters read", insertUserCode("123456"), {"PS1234", "S1234"}},
    });
}
