#!/usr/bin/perl
# Prints a .pdb/.prc file as Palm::PDB reads it, one fact a line, so tests
# can compare what our code wrote with an independent reader.
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

Palm::PDB::RegisterPRCHandlers("Palm::Raw", [ "", "" ]);
my $pdb = Palm::PDB->new;
$pdb->Load(shift);
my %dbbits = (ResDB => 0x1, ReadOnly => 0x2, AppInfoDirty => 0x4, Backup => 0x8,
              OKToInstallNewer => 0x10, ResetAfterInstall => 0x20, CopyPrevention => 0x40,
              Stream => 0x80, Hidden => 0x100, LaunchableData => 0x200, Recyclable => 0x400,
              Bundle => 0x800, Open => 0x8000);
my $attr = 0;
for my $k (keys %dbbits) { $attr |= $dbbits{$k} if $pdb->{attributes}{$k}; }
printf "name=%s\ntype=%s\ncreator=%s\nattributes=0x%04X\nversion=%d\n",
  $pdb->{name}, $pdb->{type}, $pdb->{creator}, $attr, $pdb->{version};
printf "appinfo=%s\n", unpack("H*", defined $pdb->{appinfo} ? $pdb->{appinfo} : "");
if ($attr & 1) {
  for my $r (@{$pdb->{resources}}) {
    printf "resource %s %d %s\n", $r->{type}, $r->{id}, unpack("H*", $r->{data});
  }
} else {
  my %recbits = (Delete => 0x80, Dirty => 0x40, Busy => 0x20, Secret => 0x10);
  for my $r (@{$pdb->{records}}) {
    my $a = 0;
    for my $k (keys %recbits) { $a |= $recbits{$k} if $r->{attributes}{$k}; }
    $a |= $r->{category} & 0x0F if defined $r->{category};
    printf "record 0x%02X %d %s\n", $a, $r->{id}, unpack("H*", $r->{data});
  }
}
