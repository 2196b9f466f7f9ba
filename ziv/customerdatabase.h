#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <set>

namespace Telvix {

struct Address
{
    QString name;
    QString company;
    QString street;
    QString postcode;
    QString city;
    QString country;
    QString telephone;
    QString fax;
    QString email;
};

struct Fireplace
{
    QString fireplaceNumber;
    QString fireplaceId;
    QString requiredMeasurements;
    Address address;
    QString installPlace;
    QString fuelId;
    QString boilerManufacturer;
    QString boilerType;
    QString boilerYear;
    QString boilerPower;
    QString burnerManufacturer;
    QString burnerType;
    QString burnerYear;
    QString installationType;
    QString burnerDesign;
    QString fireplaceType;
    QString airDuct;
    // The DATA1 record of every stored measurement report, in card order, as its
    // ISO 8859-1 bytes: the record is read and converted in that encoding, and a
    // full card holds tens of thousands of them, so they take one byte a character.
    QList<QByteArray> measurements;
};

struct Customer
{
    QString customerId;
    Address address;
    QVector<Fireplace> fireplaces;
};

// What moves between a memory card and a ZIV file. Both converters derive from it,
// so assigning one converter's database to another copies exactly these fields.
class CustomerDatabase
{
public:
    void clear();

    int fireplaceCount() const;
    int measurementCount() const;

    CustomerDatabase &database() { return *this; }
    const CustomerDatabase &database() const { return *this; }

    QVector<Customer> customers;
    Address tester;
    bool instrumentInfoIncomplete = true;
    bool devInfoCard = false;
    bool databaseCard = false;
    std::set<QString> serialNumbers;
    std::set<QString> instrumentTypes;
    std::set<QString> manufacturers;
    QString lastMeasurementDate; // "yyyy-MM-dd" or empty
};

} // namespace Telvix
